#!/usr/bin/env bash
# Movies converted one at a time against two at a time: the script-free movies
# of the visual corpus, each to a 10-picture animated GIF, with --jobs 1 and
# --jobs 2, and each movie by a run of its own for the bytes to compare.
#
#   bench/cli/batch-jobs.sh [BUILD_DIR] [ROUNDS]    (default build/release, 3)
#
# Prints the best wall time of each way over ROUNDS rounds with the CPU time
# it took, the throughput of --jobs 2 as a ratio of --jobs 1 (goal: at least
# 1.8 on two free cores) and whether all three ways wrote the very same files.
# On a busy machine the CPU share shows how little of the two cores the runs
# got; the ratio means something only when --jobs 2 got well above one core.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${1:-build/release}
rounds=${2:-3}
cli=$build/src/cli/tarnwick-cli
corpus=${TARNWICK_CORPUS_DIR:-../shared/corpus}
[ -x "$cli" ] || { echo "batch-jobs: build $cli first" >&2; exit 2; }
[ -d "$corpus/visual" ] || { echo "batch-jobs: no corpus at $corpus" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in"
# The movies whose metadata says they hold no script, linked under their case names.
for info in "$corpus"/visual/*/info.json; do
  if grep -q '"script": "none"' "$info"; then
    case_dir=$(dirname "$info")
    ln -s "$(realpath "$case_dir/movie.swf")" "$work/in/$(basename "$case_dir").swf"
  fi
done
movies=$(ls "$work/in" | wc -l)
options=(--count 10 --format gif --overwrite all)

# Runs a command and prints "WALL CPU" seconds (CPU: user + system of its processes).
timed() {
  local TIMEFORMAT='%R %U %S' line
  line=$( { time "$@" >/dev/null 2>&1; } 2>&1 ) || true
  awk '{ printf "%s %.2f\n", $1, $2 + $3 }' <<<"$line"
}
better() { awk -v a="$1" -v b="$2" 'BEGIN { split(a, x, " "); split(b, y, " "); print (b == "" || x[1] < y[1]) ? a : b }'; }

convert_alone() {
  for movie in "$work"/in/*.swf; do
    "$cli" convert "$movie" --to-folder "$work/alone" "${options[@]}" || true
  done
}
alone=$(timed convert_alone)
best_one="" best_two=""
for round in $(seq "$rounds"); do
  for jobs in 1 2; do
    rm -rf "$work/jobs$jobs"
    took=$(timed "$cli" convert "$work/in" --to-folder "$work/jobs$jobs" --jobs "$jobs" "${options[@]}" \
      --report "$work/report$jobs.jsonl")
    if [ "$jobs" = 1 ]; then best_one=$(better "$took" "$best_one"); else best_two=$(better "$took" "$best_two"); fi
  done
  echo "round $round: --jobs 1 ${best_one% *} s, --jobs 2 ${best_two% *} s (best so far)" >&2
done

done_movies=$(grep -c '"status":"done"' "$work/report1.jsonl" || true)
failed=$(grep -v '"status":"done"' "$work/report1.jsonl" | sed 's/.*"input":"\([^"]*\)".*"message":"\(.*\)"}/  \1: \2/' || true)
bytes=$(du -sb "$work/jobs1" | cut -f1)
same=yes
diff -r "$work/alone" "$work/jobs1" >/dev/null || same=no
diff -r "$work/alone" "$work/jobs2" >/dev/null || same=no

printf 'movies: %d script-free, %d converted, %d bytes of GIF\n' "$movies" "$done_movies" "$bytes"
[ -z "$failed" ] || printf 'not converted:\n%s\n' "$failed"
show() { awk -v name="$1" -v t="$2" 'BEGIN { split(t, x, " "); printf "%-19s %6.2f s wall, %6.2f s CPU (%3.0f%% of one core)\n", name, x[1], x[2], 100 * x[2] / x[1] }'; }
show "one run per movie:" "$alone"
show "--jobs 1:" "$best_one"
show "--jobs 2:" "$best_two"
printf 'throughput --jobs 2 / --jobs 1: %.2fx (goal >= 1.8x on two free cores)\n' \
  "$(awk -v a="$best_one" -v b="$best_two" 'BEGIN { split(a, x, " "); split(b, y, " "); print x[1] / y[1] }')"
# The best two workers could do with these movies: their --jobs 1 times dealt
# out in list order to whichever worker is free first.
printf 'two workers at best, from the movies'"'"' own times: %.2fx\n' "$(grep -o '"seconds":[0-9.]*' "$work/report1.jsonl" |
  cut -d: -f2 | awk '{ total += $1; if (a <= b) a += $1; else b += $1 } END { print total / (a > b ? a : b) }')"
printf 'load average when done: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
printf 'same bytes in all three ways: %s\n' "$same"
[ "$same" = yes ]
