#!/usr/bin/env bash
# Fails when an include runs from a room of src/ to a room listed after it below, when a room is
# missing from the list, or when a header name appears in two rooms. The list is the floor plan:
# each room may include only the rooms before it (the README's developer section tells why).
set -euo pipefail
cd "$(dirname "$0")/../src"

rooms=(rng sha256 text threads files things level sound speech update game saves front app shell sim)
declare -A floor
for i in "${!rooms[@]}"; do floor[${rooms[$i]}]=$i; done

faults=0
for dir in */; do
  room=${dir%/}
  if [[ -z ${floor[$room]+set} ]]; then
    echo "src/$room is not on the floor plan in scripts/check-house.sh"
    faults=$((faults + 1))
  fi
done

# "room/file.h" includes only; generated headers (resources/, build settings) are not rooms.
while IFS=: read -r file _ included; do
  from=${file%%/*}
  to=${included%%/*}
  [[ $from == "$to" || -z ${floor[$to]+set} || -z ${floor[$from]+set} ]] && continue
  if ((floor[$to] > floor[$from])); then
    echo "src/$file includes $included: $from may not include $to"
    faults=$((faults + 1))
  fi
done < <(grep -rHo --include='*.h' --include='*.cpp' --include='*.in' \
  -E '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[a-z0-9_]+/[^"]+"' . |
  sed -E 's|^\./||; s|:[[:space:]]*#[[:space:]]*include[[:space:]]+"|::|; s|"$||')

while read -r name; do
  echo "the header name $name is in more than one room: $(find . -name "$name" | sort | tr '\n' ' ')"
  faults=$((faults + 1))
done < <(find . -name '*.h' -printf '%f\n' | sort | uniq -d)

if ((faults > 0)); then
  echo "house check: $faults fault(s)"
  exit 1
fi
echo "house check: ${#rooms[@]} rooms, every include runs downwards, no header name twice"
