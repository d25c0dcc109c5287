#!/usr/bin/env bash
# The floor plan's check. src/rooms.txt lists the rooms of src/ from the ground floor up, and each
# room may include and link only the rooms before it (the README's developer section tells why).
# Fails when a folder of src/ is not on the list or a listed room has no folder; when the README's
# table of rooms is not the list, row for row; when an include runs from a room to one after it;
# when a header name is in two rooms. Given the graph that CMake writes into its build folder
# (room_graph.txt), also when a room has no library tinbrawl_<room> or that library's link lines are
# not exactly the rooms its folder includes, as public dependencies; and when any target of a
# room's folder in src/ or tests/ links a target of a room above its own.
#
#   check-house.sh [--root DIR] [ROOM_GRAPH]      (--root: another copy of the tree)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [[ ${1:-} == --root ]]; then
  root=$(cd "$2" && pwd)
  shift 2
fi
graph=${1:-}
[[ -z $graph || $graph == /* ]] || graph=$PWD/$graph
cd "$root/src"

faults=0
fault() {
  echo "$*"
  faults=$((faults + 1))
}

rooms=()
declare -A floor
while IFS= read -r line || [[ -n $line ]]; do
  [[ -z $line || $line == \#* ]] && continue
  if [[ ! $line =~ ^[a-z][a-z0-9_]*$ ]]; then
    fault "src/rooms.txt: '$line' is not a room name"
  elif [[ -n ${floor[$line]+set} ]]; then
    fault "src/rooms.txt lists $line twice"
  else
    floor[$line]=${#rooms[@]}
    rooms+=("$line")
  fi
done < rooms.txt

for dir in */; do
  room=${dir%/}
  [[ -n ${floor[$room]+set} ]] || fault "src/$room is not on the floor plan in src/rooms.txt"
done
for room in "${rooms[@]}"; do
  [[ -d $room ]] || fault "src/rooms.txt lists $room, which is no folder of src/"
done

# The README's table: the rows after its "| Folder |" header, each naming its room first.
table=()
in_table=0
while IFS= read -r line; do
  if ((in_table == 0)); then
    [[ $line =~ ^\|[[:space:]]*Folder[[:space:]]*\| ]] && in_table=1
    continue
  fi
  [[ $line == \|* ]] || break
  [[ $line =~ ^\|[[:space:]]*\`([^\`]+)\` ]] && table+=("${BASH_REMATCH[1]}")
done < "$root/README.md"
if [[ ${table[*]} != "${rooms[*]}" ]]; then
  declare -A in_readme
  for room in "${table[@]}"; do in_readme[$room]=1; done
  for room in "${rooms[@]}"; do
    [[ -n ${in_readme[$room]+set} ]] || fault "the README's table of rooms lacks $room"
  done
  for room in "${table[@]}"; do
    [[ -n ${floor[$room]+set} ]] || fault "the README's table of rooms has $room, which src/rooms.txt lacks"
  done
  fault "the README's table of rooms (${table[*]}) is not src/rooms.txt (${rooms[*]})"
fi

# "room/file.h" includes only; generated headers (resources/, build settings) are not rooms.
declare -A includes
while IFS=: read -r file _ included; do
  from=${file%%/*}
  to=${included%%/*}
  [[ $from == "$to" || -z ${floor[$to]+set} || -z ${floor[$from]+set} ]] && continue
  includes["$from $to"]=1
  if ((floor[$to] > floor[$from])); then
    fault "src/$file includes $included: $from may not include $to"
  fi
done < <(grep -rHo --include='*.h' --include='*.cpp' --include='*.in' \
  -E '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[a-z0-9_]+/[^"]+"' . |
  sed -E 's|^\./||; s|:[[:space:]]*#[[:space:]]*include[[:space:]]+"|::|; s|"$||')

while read -r name; do
  fault "the header name $name is in more than one room: $(find . -name "$name" | sort | tr '\n' ' ')"
done < <(find . -name '*.h' -printf '%f\n' | sort | uniq -d)

checked="every include runs downwards, no header name twice"
if [[ -n $graph ]]; then
  [[ -f $graph ]] || { echo "check-house: no target graph $graph (configure with CMake first)" >&2; exit 1; }
  # target<TAB>folder<TAB>declared room<TAB>public links<TAB>private links, "-" for none.
  declare -A room_of folder_of public_of private_of
  targets=()
  while IFS=$'\t' read -r target folder declared public private; do
    [[ -z $target || $target == \#* ]] && continue
    targets+=("$target")
    folder_of[$target]=$folder
    public_of[$target]=${public/#-/}
    private_of[$target]=${private/#-/}
    room=""
    if [[ $declared != - ]]; then
      room=$declared
      if [[ -z ${floor[$room]+set} ]]; then
        fault "$target ($folder) names $room as its room, which src/rooms.txt lacks"
      elif [[ $folder =~ ^(src|tests)/([a-z0-9_]+)$ && -n ${floor[${BASH_REMATCH[2]}]+set} ]] &&
        ((floor[$room] <= floor[${BASH_REMATCH[2]}])); then
        fault "$target ($folder) names $room as its room, which is not above its folder's"
      fi
    elif [[ $folder =~ ^(src|tests)/([a-z0-9_]+)$ && -n ${floor[${BASH_REMATCH[2]}]+set} ]]; then
      room=${BASH_REMATCH[2]}
    fi
    room_of[$target]=$room
  done < "$graph"

  # Any target on a floor links targets of its floor and below.
  for target in "${targets[@]}"; do
    room=${room_of[$target]}
    [[ -z $room || -z ${floor[$room]+set} ]] && continue
    for linked in ${public_of[$target]} ${private_of[$target]}; do
      if [[ $linked == *'$<'*tinbrawl_* ]]; then
        fault "$target (${folder_of[$target]}) links $linked: a room behind a generator expression cannot be checked"
        continue
      fi
      [[ -n ${folder_of[$linked]+set} ]] || continue  # a system or outside library
      below=${room_of[$linked]}
      if [[ -z $below ]]; then
        # A test program may link a helper of the tests' own folder (the rule for skips under CI)
        # that links none of ours: it lifts the program to no floor.
        if [[ ${folder_of[$linked]} == tests && ${folder_of[$target]} == tests/* ]]; then
          leaf=1
          for deeper in ${public_of[$linked]} ${private_of[$linked]}; do
            [[ -n ${folder_of[$deeper]+set} || $deeper == *'$<'*tinbrawl_* ]] && leaf=0
          done
          ((leaf)) && continue
        fi
        fault "$target (${folder_of[$target]}) links $linked (${folder_of[$linked]}), which is on no floor of the house"
        continue
      fi
      if ((floor[$below] > floor[$room])); then
        fault "$target (${folder_of[$target]}) links $linked: $room may not link $below, a room above it"
      fi
    done
  done

  # A room's library links, publicly, exactly the rooms its folder includes.
  for room in "${rooms[@]}"; do
    target=tinbrawl_$room
    if [[ ${folder_of[$target]:-} != "src/$room" ]]; then
      fault "src/$room has no library $target"
      continue
    fi
    declare -A linked_rooms=()
    for linked in ${public_of[$target]}; do
      other=${room_of[$linked]:-}
      [[ -n $other && $other != "$room" ]] && linked_rooms[$other]=1
    done
    for linked in ${private_of[$target]}; do
      other=${room_of[$linked]:-}
      [[ -n $other && $other != "$room" ]] &&
        fault "$target links $linked privately: the rooms it includes are its public dependencies"
    done
    for other in "${rooms[@]}"; do
      if [[ -n ${includes["$room $other"]+set} && -z ${linked_rooms[$other]+set} ]]; then
        fault "src/$room includes $other, but $target does not link tinbrawl_$other"
      elif [[ -z ${includes["$room $other"]+set} && -n ${linked_rooms[$other]+set} ]]; then
        fault "$target links $other, which src/$room never includes"
      fi
    done
    unset linked_rooms
  done
  checked="$checked, each room a library linking the rooms it includes, every link downwards"
  # Named, so that each stays in sight until its cases move to the folder of their floor.
  for target in "${targets[@]}"; do
    room=${room_of[$target]}
    if [[ -n $room && ${folder_of[$target]} != */"$room" ]]; then
      echo "on the floor of $room, above its folder ${folder_of[$target]}: $target"
    fi
  done
fi

if ((faults > 0)); then
  echo "house check: $faults fault(s)"
  exit 1
fi
echo "house check: ${#rooms[@]} rooms, $checked"
