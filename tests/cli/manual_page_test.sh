#!/usr/bin/env bash
# The manual page of tarnwick-cli renders without warnings and describes
# every option the commands' help lists.
# Usage: manual_page_test.sh MANUAL_PAGE TARNWICK_CLI
set -u
page=$1
cli=$2
failed=0
# The commands as the program lists them.
commands=$("$cli" --help | sed -n '/^commands:/,/^options:/s/^  \([a-z][a-z-]*\) .*/\1/p')
[[ -n $commands ]] || { echo "FAIL: $cli --help lists no commands"; exit 1; }

text=$(LC_ALL=C MANWIDTH=200 MANPAGER=cat man --warnings -l "$page" 2>&1 >/dev/null)
if [[ -n $text ]]; then
  echo "FAIL: man -l $page warns:"
  echo "$text"
  failed=1
fi
if ! text=$(LC_ALL=C MANWIDTH=200 MANPAGER=cat man -l "$page"); then
  echo "FAIL: man -l $page failed"
  exit 1
fi
for heading in NAME SYNOPSIS DESCRIPTION OPTIONS COMMANDS "EXIT STATUS" EXAMPLES; do
  if ! grep -q "^$heading\$" <<<"$text"; then
    echo "FAIL: no section $heading"
    failed=1
  fi
done
for command in $commands; do
  if ! grep -q "^   $command " <<<"$text"; then
    echo "FAIL: the manual page has no section for $command"
    failed=1
  fi
  for option in $("$cli" "$command" --help | grep -oE '^  -{1,2}[a-z][a-z-]*'); do
    if ! grep -qE -- "(^|[ [(])$option([ =,]|\$)" <<<"$text"; then
      echo "FAIL: the manual page does not describe $command $option"
      failed=1
    fi
  done
done
exit $failed
