#!/usr/bin/env bash
# Renders one sound group to WAV files for listening, and plays it when sox's "play" is there.
#
#   tools/soundpack/preview.sh GROUP [OUT_DIR]
#
# Each variant is written as "{group}_{n}.wav"; "{group}_preview.wav" strings them together with
# a short pause between them, a loop four times round so that its seam can be heard.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
group="${1:?usage: preview.sh GROUP [OUT_DIR]}"
out="${2:-$(mktemp -d)}"
tool="${TINBRAWL_SOUNDPACK_TOOL:-$root/target/debug/tools/soundpack/tinbrawl-soundpack}"
catalogue="$root/resources/sound_catalogue.txt"

if [[ ! -x "$tool" ]]; then
  (cd "$root" && cmake --preset debug >/dev/null && cmake --build --preset debug --target tinbrawl-soundpack)
fi
mkdir -p "$out"
"$tool" --catalogue "$catalogue" --only "$group" --wav-dir "$out"
"$tool" --catalogue "$catalogue" --only "$group" --report

if command -v sox >/dev/null; then
  parts=()
  while read -r name rest; do
    repeat=1
    [[ "$rest" == *loop* ]] && repeat=4
    for ((i = 0; i < repeat; i++)); do parts+=("$out/$name"); done
    parts+=("$out/.pause.wav")
  done < <("$tool" --catalogue "$catalogue" --only "$group" --report)
  sox -n -r 44100 -c 1 -b 16 "$out/.pause.wav" trim 0 0.3
  sox "${parts[@]}" "$out/${group}_preview.wav"
  rm -f "$out/.pause.wav"
  echo "$out/${group}_preview.wav"
  if command -v play >/dev/null && [[ -z "${NO_PLAY:-}" ]]; then play -q "$out/${group}_preview.wav"; fi
else
  echo "$out (install sox to string the variants together and play them)"
fi
