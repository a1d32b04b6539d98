#!/usr/bin/env bash
# Checks the layering of src/: a folder includes only itself and the folders below it,
# backends reach the program only from their main.cpp, the machine holds no callback
# into the program, and no host API is included above the backends. Prints each breach; fails when there is one.
set -u
cd "$(dirname "$0")/../src" || exit 2

# The layers, bottom up, and what each may include besides itself.
declare -A allowed=(
  [machine]=""
  [display]="machine"
  [pointer]="machine display"
  [sprites]="machine display"
  [state]=""
  [screens]="machine display pointer sprites state"
  [program]="machine display pointer sprites state screens"
)
breaches=0
breach() { echo "layering: $*"; breaches=$((breaches + 1)); }

while IFS= read -r file; do
  folder=${file%%/*}
  while IFS= read -r target; do
    to=${target%%/*}
    if [ "$folder" = backends ]; then
      backend=$(echo "$file" | cut -d/ -f2)
      case "$target" in
        machine/*|backends/"$backend"/*|backends/common/*) ;;
        program/*.h) [ "$(basename "$file")" = main.cpp ] || breach "$file includes $target (only a backend's main.cpp may)" ;;
        *) breach "$file includes $target" ;;
      esac
      continue
    fi
    [ "$to" = "$folder" ] && continue
    case " ${allowed[$folder]:-} " in
      *" $to "*) ;;
      *) breach "$file includes $target" ;;
    esac
  done < <(sed -n -E 's/^#include "([^"]+)".*/\1/p' "$file")
  if [ "$folder" != backends ] && grep -qE '^#include <(SDL|emscripten)' "$file"; then
    breach "$file includes a host API"
  fi
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort)

# Backends never call up into the program: no layer above the machine hands the
# machine one of its procedures to keep (the machine's setters that take a function
# pointer are for the backends' own use only); what the user asks waits in the
# machine as a request instead.
setters=$(grep -hoE '[A-Za-z_][A-Za-z0-9_]*\([^()]*\(\*' machine/*.h | sed -E 's/\(.*//' | sort -u)
for setter in $setters; do
  while IFS= read -r hit; do
    breach "the program hands the machine a callback: $hit"
  done < <(grep -rnE "\b$setter\(" program screens pointer sprites display state)
done

# No circles between files either: tsort fails on a loop among the include edges.
edges=$(for f in $(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||'); do
  sed -n -E 's/^#include "([^"]+)".*/\1/p' "$f" | while read -r t; do echo "$f $t"; done
done)
if ! echo "$edges" | tsort >/dev/null 2>&1; then
  breach "an include circle: $(echo "$edges" | tsort 2>&1 >/dev/null | tr '\n' ' ')"
fi

[ "$breaches" -eq 0 ] && echo "layering: every include goes down"
[ "$breaches" -eq 0 ]
