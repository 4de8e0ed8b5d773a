#!/usr/bin/env bash
# Animated GIFs from tarnwick-cli against ffmpeg and ImageMagick on the same
# rendered frames, and gifsicle -O3 on our output.
#
#   bench/conversion/compare-gif.sh [BUILD_DIR]      (default build/release)
#
# For each movie: our conversion to PNG stills (the frames the others encode)
# and to an animated GIF at each quality; ffmpeg (palettegen + paletteuse) and
# ImageMagick (-layers optimize) encoding those PNG frames; gifsicle -O3 on our
# "Good" GIF. Our GIF times include rendering the movie; theirs start from
# the rendered frames. Ratios below 1 mean we are faster or smaller.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${1:-build/release}
cli=$build/src/cli/tarnwick-cli
corpus=${TARNWICK_CORPUS_DIR:-../shared/corpus}
magick=/usr/bin/convert
for tool in "$cli" ffmpeg gifsicle "$magick"; do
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

now() { date +%s.%N; }
# Runs a command quietly; prints the seconds it took.
timed() {
  local start end
  start=$(now)
  "$@" >/dev/null 2>&1 || { echo "compare-gif: failed: $*" >&2; return 1; }
  end=$(now)
  printf '%.2f' "$(echo "$end - $start" | bc -l)"
}
size() { stat -c %s "$1"; }
ratio() { echo "scale=3; $1 / $2" | bc -l | sed 's/^\./0./'; }

printf '%-12s %6s | %-22s %-22s %-22s | %-18s %-18s | %s\n' movie frames \
  "ours general s/KB" "ours good s/KB" "ours best s/KB" "ffmpeg s/KB" "magick s/KB" "ratios (good vs ffmpeg, magick; gifsicle -O3 gain)"
for entry in "${movies[@]}"; do
  IFS='|' read -r name movie extra <<<"$entry"
  if [ ! -f "$movie" ]; then
    echo "$name: $movie is missing, skipped"
    continue
  fi
  # shellcheck disable=SC2086  # the extra options are words
  set -- $extra
  dir=$work/$name
  mkdir -p "$dir/png"
  png_s=$(timed "$cli" convert "$movie" --format png --to-folder "$dir/png" --overwrite all "$@")
  frames=$(find "$dir/png" -name '*.png' | wc -l)

  declare -A ours_s ours_kb
  for quality in general good best; do
    mkdir -p "$dir/$quality"
    ours_s[$quality]=$(timed "$cli" convert "$movie" --format gif --quality "$quality" --to-folder "$dir/$quality" \
      --overwrite all "$@")
    ours_kb[$quality]=$(( $(size "$dir/$quality/"*.gif) / 1024 ))
  done
  ours_good=$(ls "$dir/good/"*.gif)

  ffmpeg_s=$(timed ffmpeg -y -framerate 10 -pattern_type glob -i "$dir/png/*.png" \
    -vf "split[a][b];[a]palettegen[p];[b][p]paletteuse" "$dir/ffmpeg.gif")
  magick_s=$(timed "$magick" -delay 10 -loop 0 "$dir/png/*.png" -layers optimize "$dir/magick.gif")
  gifsicle -O3 "$ours_good" -o "$dir/gifsicle.gif"

  good_bytes=$(size "$ours_good")
  gain=$(echo "scale=1; 100 * ($good_bytes - $(size "$dir/gifsicle.gif")) / $good_bytes" | bc -l)
  printf '%-12s %6s | %-22s %-22s %-22s | %-18s %-18s | time %s %s, size %s %s; -O3 %s %%\n' \
    "$name" "$frames" \
    "${ours_s[general]}/${ours_kb[general]}" "${ours_s[good]}/${ours_kb[good]}" "${ours_s[best]}/${ours_kb[best]}" \
    "$ffmpeg_s/$(( $(size "$dir/ffmpeg.gif") / 1024 ))" "$magick_s/$(( $(size "$dir/magick.gif") / 1024 ))" \
    "$(ratio "${ours_s[good]}" "$ffmpeg_s")" "$(ratio "${ours_s[good]}" "$magick_s")" \
    "$(ratio "$good_bytes" "$(size "$dir/ffmpeg.gif")")" "$(ratio "$good_bytes" "$(size "$dir/magick.gif")")" "$gain"
  echo "  PNG stills of the same frames: ${png_s} s"
done
