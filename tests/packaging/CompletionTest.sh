#!/usr/bin/env bash
# zotctl's bash completion under bash-completion, on the built zotctl: each line of the table is
# typed up to the cursor and completed as bash does on Tab; the words that must be offered and
# those that must not are checked.
#   CompletionTest.sh COMPLETION_FILE    (ZOTCTL: the zotctl to complete)
set -uo pipefail
script=$1
zotctl=${ZOTCTL:?the zotctl to complete}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: >"$work/commport.cfg"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# shellcheck source=/dev/null
source /usr/share/bash-completion/bash_completion || { echo "FAIL: no bash-completion" >&2; exit 1; }
# shellcheck source=/dev/null
source "$script" || { echo "FAIL: $script does not load" >&2; exit 1; }

# The completions of LINE (the cursor at its end), one a line. The words are split as readline
# splits them: at blanks, and "=" is a word of its own.
complete_line() {
  local line=$1 word
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMP_WORDS=()
  for word in $line; do
    if [[ $word == --*=* ]]; then
      COMP_WORDS+=("${word%%=*}" = "${word#*=}")
      [[ -n ${word#*=} ]] || unset 'COMP_WORDS[-1]'
    else
      COMP_WORDS+=("$word")
    fi
  done
  [[ $line == *' ' || $line == *= ]] && COMP_WORDS+=('')
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _zotctl zotctl "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}"
}

ports=$("$zotctl" ports 2>/dev/null)
port=$(head -n 1 <<<"$ports")

# line typed | words offered (all of them) | words not offered
cases=(
  "Z |read write config sync-clock monitor archive convert passwords ports scan|--port"
  "Z re|read|write ports"
  "Z read |common net sensors coefs data archive-info|read --port"
  "Z write s|sensors|archive-info net"
  "Z --unit 3 --port COM1 read |common net|COM1 read"
  "Z config |save diff restore|common"
  "Z passwords |encode decode|"
  "Z --po|--port|--pack"
  "Z --p|--port --pack|--period"
  "Z monitor --p|--period --port --pack|"
  "Z read common --form|--format|"
  "Z read --enc||--encoding"
  "Z monitor --enc|--encoding|"
  "Z read common --format |text csv json|"
  "Z read common --format=c|csv|text"
  "Z monitor --encoding |utf-8 cp1251|"
  "Z monitor --period 2 FL|FLOW|RATE"
  "Z monitor S03|S030_VALUE S032_VALUE|S001_VALUE"
  "Z --config $work/comm|$work/commport.cfg|"
  "Z --unit ||"
  "Z scan --f|--from --format|--period"
  "Z scan --from 3 --to ||"
)
if [[ -n $port ]]; then
  cases+=("Z --port |$port|read" "Z --port ${port:0:${#port}-1}|$port|" "Z --port=${port:0:6}|$port|")
else
  echo "zotctl ports lists no port here: port names are checked for an empty list only"
  cases+=("Z --port ||read")
fi

for entry in "${cases[@]}"; do
  IFS='|' read -r typed wanted unwanted <<<"$entry"
  line="$zotctl ${typed#Z }"
  offered=$(complete_line "$line")
  for w in $wanted; do
    grep -qxF -- "$w" <<<"$offered" || fail "'${typed}' does not offer $w (offers: $(echo $offered))"
  done
  for w in $unwanted; do
    grep -qxF -- "$w" <<<"$offered" && fail "'${typed}' offers $w (offers: $(echo $offered))"
  done
  [[ -n $wanted || -z $offered ]] || fail "'${typed}' offers something: $(echo $offered)"
done
((failures == 0)) || exit 1
echo "zotctl completion: ${#cases[@]} lines checked"
