#!/usr/bin/env bash
# The floor plan's check finds each kind of fault: every case breaks a fresh copy of the tree (the
# room list, the README's table, a source file or the target graph) in one way and expects the
# check to fail with the sentence that names that fault.
#   check_house_test.sh SOURCE_DIR ROOM_GRAPH
set -euo pipefail
source_dir=$1
graph=$2
check=$source_dir/scripts/check-house.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fresh_copy() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree"
  cp -r "$source_dir/src" "$source_dir/README.md" "$work/tree/"
  cp "$graph" "$work/graph.txt"
}

# set_links TARGET FIELD VALUE: field 4 holds the public links, 5 the private ones.
set_links() {
  awk -F'\t' -v OFS='\t' -v target="$1" -v field="$2" -v value="$3" \
    '$1 == target { $field = value } { print }' "$work/graph.txt" >"$work/graph.new"
  mv "$work/graph.new" "$work/graph.txt"
}
links_of() { awk -F'\t' -v target="$1" -v field="$2" '$1 == target { print $field }' "$graph"; }

swap_lines() {  # swap_lines FILE FIRST SECOND: exchanges the two lines that match exactly.
  awk -v a="$2" -v b="$3" '$0 == a { print b; next } $0 == b { print a; next } { print }' \
    "$1" >"$1.new"
  mv "$1.new" "$1"
}

failures=0
fresh_copy
if ! output=$(bash "$check" --root "$work/tree" "$work/graph.txt" 2>&1); then
  echo "the unbroken copy fails the check:"
  echo "$output"
  exit 1
fi

# Used by the cases below, through eval.
level_row=$(grep -m1 '^| `level` |' "$work/tree/README.md")
sound_row=$(grep -m1 '^| `sound` |' "$work/tree/README.md")
speech_row=$(grep -m1 '^| `speech` |' "$work/tree/README.md")
level_public=$(links_of tinbrawl_level 4)

# name | how the copy is broken | what the check must say
cases=(
  "README row missing|grep -vxF -- \"\$level_row\" README.md > r && mv r README.md|the README's table of rooms lacks level"
  "README rows out of order|swap_lines README.md \"\$sound_row\" \"\$speech_row\"|is not src/rooms.txt"
  "folder not on the list|mkdir src/attic|src/attic is not on the floor plan"
  "room left off the list|grep -vx level src/rooms.txt > r && mv r src/rooms.txt|src/level is not on the floor plan"
  "listed room without a folder|echo attic >> src/rooms.txt|lists attic, which is no folder"
  "room listed twice|echo level >> src/rooms.txt|lists level twice"
  "include of a room above|echo '#include \"game/game.h\"' >> src/level/generate.cpp|src/level/generate.cpp includes game/game.h: level may not include game"
  "two rooms swapped on the list|swap_lines src/rooms.txt level game|game may not include level"
  "header name in two rooms|touch src/text/rng.h|the header name rng.h is in more than one room"
  "link to a room above|set_links tinbrawl_level 4 '$level_public tinbrawl_game'|tinbrawl_level (src/level) links tinbrawl_game: level may not link game"
  "room library without an included room|set_links tinbrawl_level 4 tinbrawl_rng|src/level includes things, but tinbrawl_level does not link tinbrawl_things"
  "room library linking a room it never includes|set_links tinbrawl_level 4 '$level_public tinbrawl_sha256'|tinbrawl_level links sha256, which src/level never includes"
  "room linked privately|set_links tinbrawl_level 4 tinbrawl_things && set_links tinbrawl_level 5 tinbrawl_rng|tinbrawl_level links tinbrawl_rng privately"
  "test program linking above its folder|set_links files_test 5 'tinbrawl_files tinbrawl_saves'|files_test (tests/files) links tinbrawl_saves: files may not link saves"
  "room behind a generator expression|set_links files_test 5 'tinbrawl_files \$<\$<BOOL:1>:tinbrawl_saves>'|a room behind a generator expression cannot be checked"
  "room linking a target off the floor plan|printf 'a_tool\ttools/a_tool\t-\t-\t-\n' >> ../graph.txt && set_links tinbrawl_level 4 '$level_public a_tool'|tinbrawl_level (src/level) links a_tool (tools/a_tool), which is on no floor of the house"
  "test helper that links a room|printf 'a_helper\ttests\t-\t-\ttinbrawl_saves\n' >> ../graph.txt && set_links files_test 5 'tinbrawl_files a_helper'|files_test (tests/files) links a_helper (tests), which is on no floor of the house"
  "program naming a room not above its folder|set_links front_test 3 rng|front_test (tests/front) names rng as its room, which is not above its folder's"
  "room without a library|grep -v '^tinbrawl_level	' ../graph.txt > g && mv g ../graph.txt|src/level has no library tinbrawl_level"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name breakage expected <<<"$entry"
  fresh_copy
  (cd "$work/tree" && eval "$breakage")
  if output=$(bash "$check" --root "$work/tree" "$work/graph.txt" 2>&1); then
    echo "FAIL $name: the check passed"
    failures=$((failures + 1))
  elif [[ $output != *"$expected"* ]]; then
    echo "FAIL $name: expected \"$expected\" in:"
    echo "$output"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
done
((failures == 0)) || { echo "$failures case(s) failed"; exit 1; }
