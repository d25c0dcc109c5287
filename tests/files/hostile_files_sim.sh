#!/usr/bin/env bash
# The whole App (the simulator) on a saves folder whose "Settings.txt" and slot files are FIFOs,
# folders, links to /dev/zero or huge sparse files, with a FIFO at a ".new" name: the menus and
# the load list answer, a changed setting is written as a plain file, and all ends normally.
# Usage: hostile_files_sim.sh SIMULATOR
set -euo pipefail
sim=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

plant() {
  local kind=$1 path=$2
  case $kind in
    fifo) mkfifo "$path" ;;
    folder) mkdir -p "$path/inside" ;;
    devzero) ln -s /dev/zero "$path" ;;
    sparse) truncate -s 1G "$path" ;;
  esac
}

script='tap Down
tap Enter
tap Down
tap Escape
tap PageDown
'
for kind in fifo folder devzero sparse; do
  saves="$work/$kind/My saves"
  mkdir -p "$saves"
  for name in "Settings.txt" "Slot 1.txt" "Slot 2 backup.dat" "Slot 2.txt"; do
    plant "$kind" "$saves/$name"
  done
  [[ $kind == folder ]] || plant fifo "$saves/Settings.txt.new"
  if ! timeout 30 "$sim" --saves "$saves" --game-folder "$work/$kind/game" <<<"$script" \
    >"$work/$kind.out" 2>&1; then
    echo "$kind: the simulator did not end normally"
    cat "$work/$kind.out"
    exit 1
  fi
  for said in 'Load game. Slot 1, empty, 1 of 5' 'Slot 2, empty, 2 of 5' 'Volume 7 of 10.'; do
    grep -qF "\"$said\"" "$work/$kind.out" || { echo "$kind: never said \"$said\""; cat "$work/$kind.out"; exit 1; }
  done
  if [[ $kind == folder ]]; then
    # A folder with something inside is never thrown away to make room; the setting stays unsaved.
    [[ -d $saves/Settings.txt/inside ]] || { echo "folder: the folder in the way was removed"; exit 1; }
  else
    [[ -f $saves/Settings.txt && ! -L $saves/Settings.txt ]] || { echo "$kind: Settings.txt is not a plain file"; exit 1; }
    grep -q '^volume=7' "$saves/Settings.txt" || { echo "$kind: the volume was not written"; exit 1; }
  fi
  echo "$kind: fine"
done
