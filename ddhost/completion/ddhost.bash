# bash completion for ddhost: subcommands, options, item names and enumeration texts.
#
# Subcommands and options are read from ddhost's own --help, item names from `ddhost items`, and
# the texts of an enumeration from `ddhost describe`, all from the ddhost being completed and the
# module it loads (--module is passed on), so the completion follows the program and the module.

# Prints the options that a help text lists, one per line; with "value", only those that take one.
_ddhost_options() {
  local help="$1" which="${2:-}" line
  while IFS= read -r line; do
    [[ $line =~ ^\ +(-[a-zA-Z],)?(--[a-z][a-z-]*)(\ [A-Z])? ]] || continue
    if [[ $which != value || -n ${BASH_REMATCH[3]} ]]; then
      printf '%s\n' "${BASH_REMATCH[2]}"
      [[ -n ${BASH_REMATCH[1]} ]] && printf '%s\n' "${BASH_REMATCH[1]%,}"
    fi
  done <<<"$help"
}

# Adds the candidates (one per line on stdin) that start with the typed word $1 to COMPREPLY.
# Bash replaces only the part of the word after its last "=" or ":", so that is what is offered,
# quoted for the shell so that texts with blanks complete as one word.
_ddhost_offer() {
  local prefix="$1" candidate
  local kept="${prefix%"${prefix##*[=:]}"}"
  while IFS= read -r candidate; do
    [[ -n $candidate && $candidate == "$prefix"* ]] || continue
    COMPREPLY+=("$(printf '%q' "${candidate#"$kept"}")")
  done
}

# The names of the registered items, of the given kinds (singular or plural).
_ddhost_items() {
  local args=(items) kind
  for kind in "$@"; do args+=(--kind "$kind"); done
  "${_ddhost_cmd[@]}" "${args[@]}" 2>/dev/null | while read -r _ name; do printf '%s\n' "$name"; done
}

# The English texts of a variable's enumeration entries.
_ddhost_enum_texts() {
  "${_ddhost_cmd[@]}" describe --lang en --name "$1" 2>/dev/null | awk '
    /"enum": \[\]/ { next }
    /"enum": \[/ { inside = 1; next }
    inside && /^ *\]/ { inside = 0 }
    inside && /"description": "/ {
      sub(/^ *"description": "/, ""); sub(/",?$/, ""); gsub(/\\"/, "\""); gsub(/\\\\/, "\\")
      print
    }'
}

# NAME=VALUE: a variable name with "=" after it, or after the "=" the variable's enumeration texts.
_ddhost_assignment() {
  local word="$1" name
  if [[ $word == *=* ]]; then
    name="${word%%=*}"
    _ddhost_offer "$word" < <(_ddhost_enum_texts "$name" | sed "s/^/$name=/")
  else
    _ddhost_offer "$word" < <(_ddhost_items variables | sed 's/$/=/')
    compopt -o nospace 2>/dev/null
  fi
}

_ddhost() {
  COMPREPLY=()
  local program="${COMP_WORDS[0]}"
  # The word under the cursor as the user typed it: bash splits words at "=" and ":", which
  # NAME=VALUE and URIs contain.
  # A blank after a backslash belongs to the word.
  local line="${COMP_LINE:0:COMP_POINT}"
  [[ $line =~ ((\\.|[^[:space:]\\])*)$ ]]
  local typed_cur="${BASH_REMATCH[1]}"
  local before="${line%"$typed_cur"}"
  local cur="${typed_cur//\\/}"
  local -a typed
  read -a typed <<<"$before"
  local prev="${typed[${#typed[@]}-1]}"
  ((${#typed[@]} > 1)) || prev=""

  local main_help
  main_help="$("$program" --help 2>/dev/null)" || return 0
  local subcommands
  subcommands="$(sed -n '/^Subcommands:/,$ s/^  \([a-z][a-z-]*\) .*/\1/p' <<<"$main_help")"
  local global_value_options
  global_value_options="$(_ddhost_options "$main_help" value)"

  # The subcommand, the module to ask, and the words after the subcommand that are not options.
  _ddhost_cmd=("$program")
  local sub="" sub_value_options="" i word
  local -a positionals=()
  for ((i = 1; i < ${#typed[@]}; i++)); do
    word="${typed[i]}"
    if [[ $word == --module ]]; then
      _ddhost_cmd+=(--module "${typed[i + 1]}")
    elif [[ $word == --module=* ]]; then
      _ddhost_cmd+=("$word")
    fi
    if [[ $word == -* ]]; then
      [[ $word != *=* ]] && grep -qxF -e "$word" <<<"$global_value_options"$'\n'"$sub_value_options" &&
        ((i++))
      continue
    fi
    if [[ -z $sub ]] && grep -qxF -e "$word" <<<"$subcommands"; then
      sub="$word"
      sub_value_options="$(_ddhost_options "$("$program" "$sub" --help 2>/dev/null)" value)"
    elif [[ -n $sub ]]; then
      positionals+=("$word")
    fi
  done

  # The value of an option.
  case "$prev" in
    --module)
      COMPREPLY=($(compgen -f -X '!*.so' -- "$cur") $(compgen -d -- "$cur"))
      return 0
      ;;
    --config | -o | --output)
      COMPREPLY=($(compgen -f -- "$cur"))
      return 0
      ;;
    --device)
      _ddhost_offer "$cur" <<<$'sim://\nhart-ip://127.0.0.1:5094\nhart-ip://127.0.0.1:5094?udp\nserial:///dev/'
      compopt -o nospace 2>/dev/null
      return 0
      ;;
    --lang)
      _ddhost_offer "$cur" <<<$'en\nde\nfr\nit\nja'
      return 0
      ;;
    --kind)
      _ddhost_offer "$cur" <<<$'variables\ncommands\nmenus\nmethods\nrelations\narrays\ncollections'
      return 0
      ;;
    --op)
      _ddhost_offer "$cur" <<<$'attrs\nvalidity\nbody'
      return 0
      ;;
    --format)
      _ddhost_offer "$cur" <<<$'json\ncsv'
      return 0
      ;;
    --name)
      _ddhost_offer "$cur" < <(_ddhost_items)
      return 0
      ;;
    --set)
      _ddhost_assignment "$cur"
      return 0
      ;;
  esac
  if [[ $prev == -* ]] && grep -qxF -e "$prev" <<<"$global_value_options"$'\n'"$sub_value_options"; then
    return 0
  fi

  if [[ $cur == -* ]]; then
    local options
    options="$(_ddhost_options "$main_help")"
    [[ -n $sub ]] && options+=$'\n'"$(_ddhost_options "$("$program" "$sub" --help 2>/dev/null)")"
    _ddhost_offer "$cur" < <(sort -u <<<"$options")
    return 0
  fi

  case "$sub" in
    "") _ddhost_offer "$cur" <<<"$subcommands" ;;
    read) _ddhost_offer "$cur" < <(_ddhost_items variables) ;;
    write) _ddhost_assignment "$cur" ;;
    run) ((${#positionals[@]} == 0)) && _ddhost_offer "$cur" < <(_ddhost_items methods) ;;
    menu) ((${#positionals[@]} == 0)) && _ddhost_offer "$cur" < <(_ddhost_items menus) ;;
    trace)
      if ((${#positionals[@]} == 0)); then
        _ddhost_offer "$cur" <<<$'variable\ncommand\nmenu\nmethod\nrelation\narray\ncollection'
      elif ((${#positionals[@]} == 1)); then
        # A kind is taken singular or plural; `items --kind` as well.
        _ddhost_offer "$cur" < <(_ddhost_items "${positionals[0]}")
      fi
      ;;
    download | diff) COMPREPLY=($(compgen -f -- "$cur")) ;;
    help) ((${#positionals[@]} == 0)) && _ddhost_offer "$cur" <<<"$subcommands" ;;
  esac
  return 0
}

complete -F _ddhost ddhost
