#!/usr/bin/env bash
# The bash completion of ddhost against the built ddhost and module: each case is a command line
# typed up to the cursor and the candidates the completion must offer, in order.
# Usage: completion_test.sh COMPLETION_SCRIPT DDHOST_FOLDER
set -uo pipefail
source "$1"
PATH="$2:$PATH"

failures=0
check() {
  local typed="$1" expected="$2"
  COMP_LINE="$typed"
  COMP_POINT=${#COMP_LINE}
  read -r -a COMP_WORDS <<<"$COMP_LINE"
  COMP_CWORD=${#COMP_WORDS[@]}
  COMPREPLY=()
  _ddhost
  local got=""
  ((${#COMPREPLY[@]} == 0)) || got="$(printf '%s|' "${COMPREPLY[@]}")"
  if [[ $got != "$expected" ]]; then
    printf 'FAIL: "%s"\n  expected: %s\n  got:      %s\n' "$typed" "$expected" "$got"
    failures=$((failures + 1))
  fi
}

check "ddhost " "info|items|describe|menu|trace|read|write|run|shell|upload|download|simulate|scan|serve|publish|register|unregister|list|diff|help|"
check "ddhost help re" "read|register|"
check "ddhost upload --format " "json|csv|"
check "ddhost download --ch" "--changes-only|"
check "ddhost trace variables HMISTATELOCKING_" "HMISTATELOCKING_BACKUP|"
check "ddhost --lang de re" "read|register|"
check "ddhost --lang " "en|de|fr|it|ja|"
check "ddhost items --kind me" "menus|methods|"
check "ddhost upload --" "--busy-retries|--config|--device|--format|--help|--lang|--log-frames|--module|--offline|--output|--polling-address|--tag|--version|"
check "ddhost write HMISTATEL" "HMISTATELOCKING=|HMISTATELOCKING_BACKUP=|"
check "ddhost write HMISTATELOCKING=" "LOCKED|ACCESS\\ CUSTOMER|ACCESS\\ SERVICE|ACCESS\\ ADMINISTR|"
check "ddhost write tag=x HMISTATELOCKING=ACCESS\\ S" "ACCESS\\ SERVICE|"
check "ddhost describe --set HMISTATELOCKING=L" "LOCKED|"
check "ddhost read HMISTATELOCKING_" "HMISTATELOCKING_BACKUP|"
check "ddhost run update_a" "update_access_offline|"
check "ddhost run update_access_offline " ""
check "ddhost trace " "variable|command|menu|method|relation|array|collection|"
check "ddhost trace --op validity method update_a" "update_access_offline|"
check "ddhost trace menu root_m" "root_menu|"
check "ddhost --device hart-ip://127.0.0.1:5" "5094|5094\\?udp|"
check "ddhost --module /nonexistent.so read tag" ""

if ((failures > 0)); then
  echo "$failures completion case(s) failed"
  exit 1
fi
echo "all completion cases passed"
