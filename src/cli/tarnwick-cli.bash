# bash completion for tarnwick-cli: its commands, their options and the
# options' fixed values; movies (*.swf) and folders elsewhere.

_tarnwick_cli_values() {
  case "$1:$2" in
    frame:--quality) echo "low medium high" ;;
    convert:--quality) echo "general good best" ;;
    convert:--format) echo "gif still-gif jpg bmp tga tif pcx png ico" ;;
    convert:--filter) echo "smooth sharpen sawtooth" ;;
    convert:--effect) echo "none black/white grayscale emboss invert blur sharpen noise brighten red green blue" ;;
    convert:--colors) echo "bw bw-dither 16 256 24" ;;
    convert:--tiff-compression) echo "none lzw jpeg zip" ;;
    convert:--ico-size) echo "16 32 64" ;;
    convert:--overwrite) echo "ask all none" ;;
  esac
}

_tarnwick_cli() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  # bash splits "--format=png" at the "=": complete the value after it.
  if [[ $cur == = ]]; then
    cur=
  elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  fi

  if ((COMP_CWORD == 1)); then
    COMPREPLY=($(compgen -W "info frame trace convert --help --version" -- "$cur"))
    return
  fi
  local command=${COMP_WORDS[1]} options=
  case $command in
    info) options="--json --help" ;;
    frame) options="--frame --ticks --size --quality -o --help" ;;
    trace) options="--frames --ticks --tick-ms --help" ;;
    convert)
      options="--recursive --jobs --report --skip-existing --start --end --step --count --size
        --filter --effect --to-folder --format --delay --no-loop --optimize --quality
        --jpeg-quality --colors --tga-rle --tiff-compression --ico-size --transparent-color
        --overwrite --help" ;;
    *) return ;;
  esac

  local values
  values=$(_tarnwick_cli_values "$command" "$prev")
  if [[ -n $values ]]; then
    COMPREPLY=($(compgen -W "$values" -- "$cur"))
    return
  fi
  case $prev in
    -o | --report)
      compopt -o filenames 2>/dev/null
      COMPREPLY=($(compgen -f -- "$cur"))
      return ;;
    --to-folder)
      compopt -o filenames 2>/dev/null
      COMPREPLY=($(compgen -d -- "$cur"))
      return ;;
    --frame | --frames | --ticks | --tick-ms | --jobs | --size | --start | --end | --step | --count | --delay | --jpeg-quality | \
      --transparent-color)
      return ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
  else
    compopt -o filenames 2>/dev/null
    COMPREPLY=($(compgen -d -- "$cur") $(compgen -f -X '!*.[sS][wW][fF]' -- "$cur"))
  fi
}

complete -F _tarnwick_cli tarnwick-cli
