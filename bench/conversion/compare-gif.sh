#!/usr/bin/env bash
# Animated GIFs from tarnwick-cli against ffmpeg and ImageMagick on the same
# rendered frames, and gifsicle -O3 on our output.
#
#   bench/conversion/compare-gif.sh [BUILD_DIR [MOVIE...]]
#
# BUILD_DIR defaults to build/release; MOVIE names (demo, acid-large,
# acid-text-6) pick some of the movies, all by default.
#
# For each movie: our conversion to PNG stills (the frames the others encode);
# ffmpeg (palettegen + paletteuse) and ImageMagick (-layers optimize) encoding
# those PNG frames; then per quality our animated GIF (time from the SWF, size,
# peak memory), the same with --optimize, and what gifsicle -O3 still takes
# off each. Ratios below 1 mean we are faster.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${1:-build/release}
shift || true
only=" $* "
cli=$build/src/cli/tarnwick-cli
corpus=${TARNWICK_CORPUS_DIR:-../shared/corpus}
magick=/usr/bin/convert
for tool in "$cli" ffmpeg gifsicle "$magick" /usr/bin/time bc; do
  command -v "$tool" >/dev/null || { echo "compare-gif: $tool is missing" >&2; exit 2; }
done

# name|movie|extra options (the work area and size of the run)
movies=(
  "demo|assets/demo/demo.swf|"
  "acid-large|$corpus/visual/from_shumway_acid_acid-large/movie.swf|--end 100"
  "acid-text-6|$corpus/visual/from_shumway_acid_acid-text-6/movie.swf|--end 100 --size 512x512"
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs a command quietly under /usr/bin/time; prints "wall cpu peak_kb"
# (seconds, user + system seconds, peak resident KB).
measure() {
  local out=$work/time.txt
  /usr/bin/time -o "$out" -f '%e %U %S %M' "$@" >/dev/null 2>&1 || {
    echo "compare-gif: failed: $*" >&2
    return 1
  }
  awk '{ printf "%.2f %.2f %d\n", $1, $2 + $3, $4 }' "$out"
}
size() { stat -c %s "$1"; }
ratio() { echo "scale=3; $1 / $2" | bc -l | sed 's/^\./0./'; }
# What gifsicle -O3 takes off a file, in percent (negative: it grew).
gain() {
  gifsicle -O3 "$1" -o "$work/o3.gif"
  echo "scale=2; 100 * ($(size "$1") - $(size "$work/o3.gif")) / $(size "$1")" | bc -l | sed 's/^\./0./; s/^-\./-0./'
}

echo "Times are wall seconds (CPU seconds in brackets); ours start from the SWF, ffmpeg's and"
echo "ImageMagick's from the PNG frames we rendered. Goals: ours <= 0.5 x ffmpeg and <= 0.2 x"
echo "ImageMagick; gifsicle -O3 gains < 1 % on --optimize, which is never larger than -O3 on ours."
printf '%-12s %-7s %6s | %-14s %-14s %-14s | %9s %9s %7s %7s %8s | %9s %8s\n' movie quality frames \
  "ours s" "ffmpeg s" "magick s" "ours KB" "opt KB" "-O3 %" "opt-O3%" "peak MB" "x ffmpeg" "x magick"
for entry in "${movies[@]}"; do
  IFS='|' read -r name movie extra <<<"$entry"
  [ "$only" = "  " ] || [[ "$only" == *" $name "* ]] || continue
  if [ ! -f "$movie" ]; then
    echo "$name: $movie is missing, skipped"
    continue
  fi
  # shellcheck disable=SC2086  # the extra options are words
  set -- $extra
  dir=$work/$name
  mkdir -p "$dir/png"
  measure "$cli" convert "$movie" --format png --to-folder "$dir/png" --overwrite all "$@" >/dev/null
  frames=$(find "$dir/png" -name '*.png' | wc -l)
  read -r ff_s ff_cpu _ < <(measure ffmpeg -y -framerate 10 -pattern_type glob -i "$dir/png/*.png" \
    -vf "split[a][b];[a]palettegen[p];[b][p]paletteuse" "$dir/ffmpeg.gif")
  read -r im_s im_cpu _ < <(measure "$magick" -delay 10 -loop 0 "$dir/png/*.png" -layers optimize "$dir/magick.gif")

  for quality in general good best; do
    mkdir -p "$dir/$quality" "$dir/$quality-opt"
    read -r s cpu peak < <(measure "$cli" convert "$movie" --format gif --quality "$quality" \
      --to-folder "$dir/$quality" --overwrite all "$@")
    measure "$cli" convert "$movie" --format gif --quality "$quality" --optimize \
      --to-folder "$dir/$quality-opt" --overwrite all "$@" >/dev/null
    ours=$(ls "$dir/$quality/"*.gif)
    opt=$(ls "$dir/$quality-opt/"*.gif)
    gifsicle -O3 "$ours" -o "$dir/$quality-o3.gif"
    note=""
    [ "$(size "$opt")" -le "$(size "$dir/$quality-o3.gif")" ] || note=" (opt > -O3 of ours by $(( $(size "$opt") - $(size "$dir/$quality-o3.gif") )) B)"
    printf '%-12s %-7s %6s | %-14s %-14s %-14s | %9s %9s %7s %7s %8s | %9s %8s%s\n' "$name" "$quality" "$frames" \
      "$s ($cpu)" "$ff_s ($ff_cpu)" "$im_s ($im_cpu)" \
      "$(( $(size "$ours") / 1024 ))" "$(( $(size "$opt") / 1024 ))" "$(gain "$ours")" "$(gain "$opt")" \
      "$(( peak / 1024 ))" "$(ratio "$s" "$ff_s")" "$(ratio "$s" "$im_s")" "$note"
  done
done
