#!/usr/bin/env bash
# The bash completion of tarnwick-cli, called as bash calls it on <TAB>.
# Usage: completion_test.sh COMPLETION_FILE TARNWICK_CLI
set -u
# shellcheck source=/dev/null
source "$1"
cli=$2
failed=0
# The commands as the program lists them.
commands=$("$cli" --help | sed -n '/^commands:/,/^options:/s/^  \([a-z][a-z-]*\) .*/\1/p')
[[ -n $commands ]] || { echo "FAIL: $cli --help lists no commands"; exit 1; }

# The words the completion offers for a line of WORDS, the last being the
# word under the cursor; sorted, one line.
offers() {
  local function
  function=$(complete -p tarnwick-cli | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  "$function" tarnwick-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

expect() {
  local want=$1 got
  shift
  want=$(printf '%s\n' $want | sort | tr '\n' ' ' | sed 's/ $//')
  got=$(offers "$@")
  if [[ $got != "$want" ]]; then
    echo "FAIL: tarnwick-cli ${*:2}<TAB> offers '$got', expected '$want'"
    failed=1
  fi
}

formats="gif still-gif jpg bmp tga tif pcx png ico"
expect "convert" tarnwick-cli con
expect "$commands --help --version" tarnwick-cli ""
expect "$formats" tarnwick-cli convert m.swf --format ""
expect "pcx png" tarnwick-cli convert m.swf --format p
expect "$formats" tarnwick-cli convert m.swf --format =
expect "pcx png" tarnwick-cli convert m.swf --format = p
expect "general good best" tarnwick-cli convert m.swf --quality ""
expect "low medium high" tarnwick-cli frame m.swf --quality ""
expect "ask all none" tarnwick-cli convert m.swf --overwrite ""
expect "black/white blur blue brighten" tarnwick-cli convert m.swf --effect b
expect "--size" tarnwick-cli frame m.swf --si
expect "--tga-rle --tiff-compression --to-folder --transparent-color" tarnwick-cli convert m.swf --t
expect "" tarnwick-cli frame m.swf --size ""

# Movies and folders where a movie goes.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/sub"
touch "$work/a.swf" "$work/B.SWF" "$work/notes.txt"
expect "$work/a.swf $work/B.SWF $work/sub" tarnwick-cli info "$work/"

# Every option a command's help lists is offered after a dash.
for command in $commands; do
  offered=" $(offers tarnwick-cli "$command" m.swf -) "
  for option in $("$cli" "$command" --help | grep -oE '^  -{1,2}[a-z][a-z-]*'); do
    if [[ $offered != *" $option "* ]]; then
      echo "FAIL: tarnwick-cli $command -<TAB> does not offer $option"
      failed=1
    fi
  done
done
exit $failed
