#!/bin/bash
# The layering rules of the source tree, checked on the files themselves:
#  - the folders of src/core include one way down, in this order (a folder may include its
#    own files and those of any folder before it, never one after it):
#      text platform serial protocol archive access device monitor publish
#  - src/core and src/tools include no Qt and no window code (gui/);
#  - no platform #if anywhere in src: platform code is in the *Posix.cpp / *Win32.cpp files
#    that CMake chooses.
# Prints each breach and exits with 1 when there is one.
set -u
src=${1:-$(dirname "$0")/../src}
order=(text platform serial protocol archive access device monitor publish)
declare -A rank
for i in "${!order[@]}"; do rank[${order[$i]}]=$i; done
fail=0
for dir in "$src"/core/*/; do
  folder=$(basename "$dir")
  [[ -n ${rank[$folder]+x} ]] || { echo "src/core/$folder: a folder without a place in the order"; fail=1; continue; }
  while IFS=: read -r file line include; do
    other=${include%%/*}
    [[ -n ${rank[$other]+x} ]] || continue
    if (( rank[$other] > rank[$folder] )); then
      echo "${file#"$src"/}:$line: $folder includes $other, which comes after it"; fail=1
    fi
  done < <(grep -Hno '^#include "[a-z]*/' "$dir"*.h "$dir"*.cpp 2>/dev/null |
           sed 's/#include "//')
done
if grep -rHn -E '^#include [<"](Q[A-Za-z]*|qcustomplot\.h|gui/)' "$src/core" "$src/tools"; then
  echo "core and tools include neither Qt nor window code"; fail=1
fi
if grep -rHn -E '^\s*#\s*(if|elif).*(_WIN32|_WIN64|__linux__|__unix__|__APPLE__|_MSC_VER|__MINGW)' "$src"; then
  echo "platform code belongs in the per-platform files, not in #if"; fail=1
fi
exit $fail
