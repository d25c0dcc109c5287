#!/usr/bin/env bash
# The Windows zip as a player unpacks it, heard through each Windows outlet: the exe and
# sounds.dat taken from the zip of release N+1 (tests/release/release_packages.sh makes or names
# it) and played under Wine with the stand-ins of JAWS's object, UI Automation and SAPI's voice
# (tests/speech/windows_outlets_e2e.sh, built by scripts/test-windows.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
source "$here/tests/harness.sh"
stand_ins=$here/target/windows/tests/speech
for file in fake_jaws.dll fake_uia_core.dll fake_sapi.dll screen_reader_flag.exe; do
  [[ -f $stand_ins/$file ]] || skip "$stand_ins/$file is not built (scripts/test-windows.sh builds it)"
done
work=$(mktemp -d "${TMPDIR:-/tmp}/tinbrawl-zip-outlets.XXXXXX")
trap 'rm -rf "$work"' EXIT
source "$here/tests/release/release_packages.sh"
bsdtar -xf "$release_next/Tinbrawl-0.3.1-windows.zip" -C "$work"
bash "$here/tests/speech/windows_outlets_e2e.sh" "$work/Tinbrawl.exe" "$stand_ins/fake_jaws.dll" \
  "$stand_ins/fake_uia_core.dll" "$stand_ins/fake_sapi.dll" "$stand_ins/screen_reader_flag.exe" \
  "$work/sounds.dat"
