#!/usr/bin/env bash
# --version and -V of every program: the name and version on standard output,
# nothing on standard error, exit 0, and no window (no display is set, so a
# program that started its windows would fail). Then where tarnwick-cli
# sends its help and its complaints.
# Usage: program_version_test.sh TARNWICK_CLI [PROGRAM...]
set -u
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# run PROGRAM ARGS...: sets code, out and err.
run() {
  local files
  files=$(mktemp -d)
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" >"$files/out" 2>"$files/err" </dev/null
  code=$?
  out=$(cat "$files/out")
  err=$(cat "$files/err")
  rm -rf "$files"
}

for program in "$@"; do
  name=$(basename "$program")
  for flag in --version -V; do
    run "$program" "$flag"
    [[ $code == 0 ]] || fail "$name $flag exits $code"
    [[ -z $err ]] || fail "$name $flag writes to standard error: $err"
    [[ $(head -n1 <<<"$out") == "$name 4.1" ]] || fail "$name $flag says: $out"
    for library in Qt Cairo libpng libjpeg-turbo libavcodec; do
      grep -qE "^  $library +[0-9]+\.[0-9]+" <<<"$out" || fail "$name $flag does not give the $library version"
    done
  done
done

cli=$1
for args in "--help" "info --help" "frame -h" "convert --help"; do
  run "$cli" $args
  [[ $code == 0 && -z $err && $out == usage:* ]] || fail "tarnwick-cli $args: exit $code, out '${out:0:40}', err '$err'"
done
for args in "" "frame --bogus" "info"; do
  run "$cli" $args
  [[ $code == 2 && -z $out && $err == *usage:* ]] || fail "tarnwick-cli $args: exit $code, out '${out:0:40}', err '$err'"
done
exit $failed
