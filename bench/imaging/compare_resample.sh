#!/usr/bin/env bash
# Times our resampling and ImageMagick's (one thread each) on the same
# 550 x 400 picture and prints the ratios. Usage: compare_resample.sh [BENCH]
# BENCH defaults to build/release/bench/imaging/imaging_resample_bench.
set -euo pipefail
cd "$(dirname "$0")/../.."
bench=${1:-build/release/bench/imaging/imaging_resample_bench}
convert=/usr/bin/convert
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
picture=$work/frame.ppm
"$convert" -seed 7 -size 550x400 plasma:fractal -depth 8 "$picture"

export MAGICK_THREAD_LIMIT=1
# CPU milliseconds per iteration of one convert command (read + work), one
# thread. CPU time rather than elapsed time keeps the figures fair on a busy
# machine.
iterations=100
magick_ms() {
  "$convert" -limit thread 1 "$picture" "$@" -bench $iterations null: 2>&1 |
    awk -v n=$iterations '/Performance\[1\]/ { sub("u", "", $5); print 1000 * $5 / n }'
}
read_ms=$(magick_ms)

"$bench" --picture="$picture" --benchmark_format=csv --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true 2>/dev/null >"$work/ours.csv"
ours_ms() {  # filter index, width, height: median CPU milliseconds
  awk -F, -v name="\"BM_Resample/filter:$1/w:$2/h:$3_median\"" '$1 == name { print $4 }' "$work/ours.csv"
}

printf '%-26s %10s %12s %10s\n' case "ours ms" "magick ms" "ratio"
for filter in Lanczos:1 Spline:0; do
  name=${filter%%:*}
  index=${filter##*:}
  for size in 275x200 1100x800; do
    ours=$(ours_ms "$index" "${size%x*}" "${size#*x}")
    total=$(magick_ms -filter "$name" -resize "$size!")
    awk -v c="$name $size" -v o="$ours" -v t="$total" -v r="$read_ms" 'BEGIN {
      m = t - r; printf "%-26s %10.3f %12.3f %9.1fx\n", c, o, m, m / o }'
  done
done
echo "(CPU time; magick ms: per iteration minus the time of reading the picture, $read_ms ms)"
