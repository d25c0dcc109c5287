#!/usr/bin/env bash
# The Windows release as a player gets it, under Wine: release N's zip unpacked into a fresh
# folder of a new Wine prefix, beside it a stand-in for NVDA's controller client that records
# what the game says, the sound going through Wine's PulseAudio driver into a private null sink.
# The game greets, finds release N+1 on a local web server, a game is played from the keyboard
# with its sound recorded, and quit; the volume is changed, the update picked, and the game
# downloads, unpacks, installs and restarts as N+1, which greets with its new name, still has the
# save and the setting, and quits. Wine has no curl.exe and no tar.exe: test-only stand-ins built
# in the windows preset (tests/release/stand_in_*.cpp) take their place in the prefix's system
# folder.
#   windows_release_e2e.sh      (from the checkout; the stand-ins come from target/windows)
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
source "$here/tests/harness.sh"
for tool in Xvfb xdotool python3 bsdtar openssl wine wineboot wineserver x86_64-w64-mingw32-g++-posix; do
  command -v $tool >/dev/null || skip "$tool is needed (scripts/install-deps.sh installs it)"
done

# The stand-ins and the NVDA client, from the windows preset's tree.
windows_build=$here/target/windows
[[ -f $windows_build/build.ninja ]] || (cd "$here" && cmake --preset windows >/dev/null)
cmake --build "$windows_build" --target stand_in_curl stand_in_tar seal_save fake_nvda_client \
  version_info >/dev/null
stand_ins=$windows_build/tests/release/stand-ins
nvda_client=$windows_build/tests/speech/fake_nvda_client.dll

work=$(mktemp -d "${TMPDIR:-/tmp}/tinbrawl-windows-release-e2e.XXXXXX")
source "$here/tests/sound/pulse_server.sh"
export WINEPREFIX=$work/wine
export WINEDEBUG=-all
# Only Wine's PulseAudio driver may play; no dialogs about Mono or Gecko.
export WINEDLLOVERRIDES="winealsa.drv,wineoss.drv=d;mscoree,mshtml="
web_pid=""
first_pid=""
cleanup() {
  local pid
  for pid in $(game_pids); do kill -KILL "$pid" 2>/dev/null || true; done
  end_process "$first_pid"
  if [[ -d $WINEPREFIX ]] && ! timeout 30 wineserver -w 2>/dev/null; then
    wineserver -k 2>/dev/null || true
  fi
  end_process "$web_pid"
  stop_pulse_server
  rm -rf "$work"
  end_x_server
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
game=$WINEPREFIX/drive_c/Games/Łukasz/Tinbrawl
game_windows='C:\Games\Łukasz\Tinbrawl'
said=$game/nvda\ calls.txt
calls=$WINEPREFIX/drive_c/windows/system32/stand-in\ calls.txt
fail() {
  echo "FAIL: $*"
  echo "-- requests:"; cat "$work/requests.log" 2>/dev/null || true
  echo "-- stand-in calls:"; cat "$calls" 2>/dev/null || true
  echo "-- said (last 15):"; tail -n 15 "$said" 2>/dev/null || true
  echo "-- the first copy's output (last 10):"; tail -n 10 "$work/first.log" 2>/dev/null || true
  exit 1
}
# The game's processes in this prefix: Wine names the Windows program in the command line.
game_pids() {
  local dir
  for dir in /proc/[0-9]*; do
    grep -qaF 'Tinbrawl.exe' "$dir/cmdline" 2>/dev/null || continue
    grep -qaF "WINEPREFIX=$WINEPREFIX" "$dir/environ" 2>/dev/null && echo "${dir#/proc/}"
  done
  return 0
}
heard() { grep -qa "^speak $1" "$said" 2>/dev/null; }
spoken() { grep -ac '^speak ' "$said" 2>/dev/null || true; }
# said_since COUNT SENTENCE: the game has said the sentence (its start) after its first COUNT.
said_since() { grep -a '^speak ' "$said" 2>/dev/null | tail -n +$(($1 + 1)) | grep -qaF "speak $2"; }

source "$here/tests/release/release_packages.sh"
zip_n=$release_n/Tinbrawl-0.3.0-windows.zip
zip_next=$release_next/Tinbrawl-0.3.1-windows.zip
[[ $(bsdtar -tf "$zip_n" | LC_ALL=C sort | paste -sd'|') == "Change log.txt|Credits and licenses.txt|README.txt|Tinbrawl.exe|manual.html|sounds.dat" ]] ||
  fail "release N's zip holds $(bsdtar -tf "$zip_n" | paste -sd,)"

# Wine sees the display and the sound server from its very first process on.
start_pulse_server
add_null_sink game float32le 48000 2 front-left,front-right
start_x_server "$work"
wait_for 10 xdotool getmouselocation >/dev/null 2>&1 || fail "no X display"

# A new prefix, as on a machine that has never run the game; its first start is slow.
start=$(date +%s)
timeout 600 wineboot -i >"$work/wineboot.log" 2>&1 || fail "wineboot did not make the prefix: $(tail -n 5 "$work/wineboot.log")"
timeout 300 wineserver -w || true
system32=$WINEPREFIX/drive_c/windows/system32
[[ -d $system32 && ! -e $system32/tar.exe && ! -e $system32/curl.exe ]] ||
  fail "the new prefix has no system folder, or already a tar.exe or curl.exe"
cp "$stand_ins/tar.exe" "$stand_ins/curl.exe" "$system32/"
echo "a new Wine prefix in $(($(date +%s) - start)) s, with the stand-in curl.exe and tar.exe"

mkdir -p "$game"
bsdtar -xf "$zip_n" -C "$game"
cp "$nvda_client" "$game/nvdaControllerClient.dll"
# version_wine: the program's version information, manifest and icon as Windows reads them.
version_wine() { wine "$stand_ins/version_info.exe" "$game_windows\Tinbrawl.exe" 2>/dev/null | tr -d '\r' | paste -sd'|'; }
[[ $(version_wine) == "fixed=0.3.0.0|FileVersion=0.3.0|ProductVersion=0.3.0|manifest|icon" ]] ||
  fail "Windows reads release N's program as $(version_wine)"
# A save from an earlier game, as the game writes it, in slot 2.
wine "$stand_ins/seal_save.exe" "Z:$here/tests/scenarios/saves/one_save/Slot 2.body" \
  "$game_windows\My saves" 2 || fail "no save could be made"
saves=$work/saves-before
cp -r "$game/My saves" "$saves"

serve_slow_website "$work/slow-requests.log"
wait_for 10 python3 -c 'import sys, urllib.request; urllib.request.urlopen(sys.argv[1]).read()' \
  "$website/update.txt" 2>/dev/null || fail "the web server did not answer"

# The stand-ins answer as the real tools do where the game can tell: curl -f fails on an error
# status, a closed port and an answer over the limit; tar refuses entries outside the folder.
exit_code() {
  local code=0
  wine "$@" >"$work/stand-in.out" 2>/dev/null </dev/null || code=$?
  echo "$code"
}
agent=(-A "Tinbrawl (update check)")
check=(-q -s -f -L -N -m 20 --speed-limit 100 --speed-time 30 --connect-timeout 30)
[[ $(exit_code curl.exe "${check[@]}" --max-filesize 1000000 "${agent[@]}" "$website/update.txt") == 0 ]] &&
  cmp -s "$work/stand-in.out" "$release_next/website/update.txt" || fail "curl.exe did not fetch update.txt"
[[ $(exit_code curl.exe "${check[@]}" --max-filesize 1000000 "${agent[@]}" "$website/nothing.txt") == 22 &&
  $(exit_code curl.exe "${check[@]}" --max-filesize 10 "${agent[@]}" "$website/update.txt") == 63 &&
  $(exit_code curl.exe "${check[@]}" --max-filesize 1000000 "${agent[@]}" "http://127.0.0.1:$(free_port)/") == 7 &&
  $(exit_code curl.exe -s -f -L -m 20 --max-filesize 1000000 "${agent[@]}" "$website/update.txt") == 2 ]] ||
  fail "curl.exe did not fail as curl does"
# The game runs tar.exe in the staging folder on relative names; so is it tried here.
tar_in() {  # tar_in FOLDER ARGUMENT...: tar.exe's exit code, run in FOLDER
  local folder=$1 code=0
  shift
  (cd "$folder" && wine tar.exe "$@" >/dev/null 2>&1 </dev/null) || code=$?
  echo "$code"
}
for name in ../escape.txt /escape.txt 'C:/escape.txt' 'a/../../escape.txt'; do
  python3 -c 'import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("inside.txt", "fine")
    z.writestr(zipfile.ZipInfo(sys.argv[2]), "out")' "$work/climbing.zip" "$name"
  [[ $(tar_in "$work" -xf climbing.zip -C unpacked) == 1 ]] ||
    fail "tar.exe did not refuse an entry named $name"
done
[[ -z $(ls -A "$work/unpacked" 2>/dev/null) && ! -e $work/escape.txt ]] ||
  fail "tar.exe wrote something of an archive it refused"
# Windows' tar.exe reads its arguments in the ANSI code page: one beyond it arrives mangled. The
# stand-in fails on such a name, and on an absolute one, which could carry the user's folder.
python3 -c 'import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z: z.writestr("inside.txt", "fine")' "$work/good.zip"
mkdir -p "$work/Łukasz"
cp "$work/good.zip" "$work/Łukasz/good.zip"
[[ $(tar_in "$work" -xf "Z:$work/good.zip" -C unpacked) == 1 &&
  $(tar_in "$work" -xf good.zip -C 'C:\unpacked') == 1 &&
  $(tar_in "$work" -xf Łukasz/good.zip -C unpacked) == 1 &&
  $(tar_in "$work" -xf good.zip -C unpacked) == 0 && -f $work/unpacked/inside.txt ]] ||
  fail "tar.exe took an absolute or non-ASCII name, or refused a plain relative one"

window=""
find_window() { window=$(xdotool search --name '^Tinbrawl$' 2>/dev/null | head -n 1 || true); [[ -n $window ]]; }
# key KEY [SENTENCE]: presses the key in the game's window; with a sentence, waits until the
# game has said it since.
key() {
  local before
  before=$(spoken)
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --window "$window" "$1"
  if [[ $# -gt 1 ]]; then
    wait_for 20 said_since "$before" "$2" || fail "after $1 the game did not say \"$2\""
  else
    # A player's pause after a key that says nothing to wait for.
    sleep 0.4
  fi
}

# to_check_now SECOND_ITEM: from the main menu to Settings' "Check for a new version now".
to_check_now() {
  key Home 'New game'
  key Down "$1"
  key Down 'Settings'
  key Return 'Settings.'
  key End 'Pause when the game is left'
  key Up 'Check for a new version now, 7 of 8'
}

start=$(date +%s)
(cd "$game" && exec wine Tinbrawl.exe >"$work/first.log" 2>&1) &
first_pid=$!
wait_for 120 find_window || fail "release N opened no window"
wait_for 30 heard 'Tinbrawl, Beta 0.3. Main menu. New game, 1 of 7' || fail "release N did not greet"
echo "release N greeted $(($(date +%s) - start)) s after its start: $(grep -am1 '^speak ' "$said")"
wait_for 60 heard 'A new version is out: Beta 0.3.1' || fail "release N did not find release N+1"
grep -qxF "curl \"-q\" \"-s\" \"-f\" \"-L\" \"-N\" \"-m\" \"20\" \"--speed-limit\" \"100\" \"--speed-time\" \"30\" \"--connect-timeout\" \"30\" \"--max-filesize\" \"1000000\" \"-A\" \"Tinbrawl (update check)\" \"$website/update.txt\" -> 0" "$calls" ||
  fail "the update check ran curl.exe with another command line"
grep -q '^/update.txt.sig 200' "$work/slow-requests.log" || fail "release N did not fetch the update's signature"
echo "release N found release N+1 through curl.exe"

# A game from the keyboard, recorded: AMD on Normal, walk, attack, radar; then quit it.
start_recording game 48000 2 front-left,front-right || fail "the null sink gave nothing to record"
key Return 'Pick your computer'
key Return 'Pick how hard it is'
key Return 'A new game on Normal, as an AMD computer.'
wait_for 20 heard 'Room 1 of' || fail "the first room was not announced"
for k in Up Up Left Right Down; do key "$k"; done
key Control_L
before=$(spoken)
key r
wait_for 10 test "$(spoken)" -gt "$before" || fail "the radar said nothing"
echo "radar: $(grep -a '^speak ' "$said" | tail -n 1)"
stop_recording game 48000 2 || true
python3 - "$work/game.raw" <<'EOF' || fail "the recording was silent"
import array, sys
samples = array.array("f", open(sys.argv[1], "rb").read())
peak = max((abs(s) for s in samples), default=0.0)
print(f"recorded {len(samples) // 2 / 48000:.1f} s of the game, peak {peak:.3f}")
sys.exit(0 if peak > 0.01 else 1)
EOF
key Escape 'Paused'
key End 'Quit game'
key Return 'Anything since your last save will be lost'
key Return 'Main menu'

# A setting changed before the update: one step quieter.
key Page_Down 'Volume 7 of 10.'
wait_for 10 grep -qa '^volume=7' "$game/My saves/Settings.txt" || fail "Page Down changed no setting"
cp "$game/My saves/Settings.txt" "$saves/"

# Asked for in Settings, N+1's update information with the Linux one's signature, then with none,
# is refused with each one's sentence; the offer of N+1 stays.
mkdir -p "$work/kept"
cp "$release_next/website/update.txt" "$release_next/website/update.txt.sig" "$work/kept/"
cp "$release_next/website/linux/update.txt.sig" "$release_next/website/update.txt.sig"
to_check_now 'Load game'
key Return "The signature of the update on the game's website doesn't match, so it wasn't used."
rm "$release_next/website/update.txt.sig"
key Return "The update on the game's website isn't signed by the game's makers, so it wasn't used."
cp "$work/kept/update.txt.sig" "$release_next/website/"
key Escape 'Main menu'
echo "asked for, a wrongly signed and an unsigned update were refused, each with its sentence"

# The main menu now ends with "Update to Beta 0.3.1", then Quit.
key End 'Quit'
key Up 'Update to Beta 0.3.1'
# The website first trickles the package: the game tells how far it is, and Escape stops it.
key Return 'Downloading the update.'
wait_for 30 grep -q '^/Tinbrawl-0.3.1-windows.zip 200' "$work/slow-requests.log" ||
  fail "the trickled download did not start"
wait_for 20 heard 'Downloading, 40 percent.' || fail "the download's progress was not told"
[[ -n $(curl_pids) ]] || fail "no curl.exe runs the download"
key Escape 'Download stopped.'
wait_for 10 heard 'Main menu. Update to Beta 0.3.1, 7 of 8' ||
  fail "the main menu did not come back on the update"
wait_for 5 test -z "$(curl_pids)" || fail "curl.exe still runs after the download was stopped"
echo "the trickled download was told at 40 percent and stopped by Escape, curl.exe with it"
end_process "$web_pid"
serve_website "$work/requests.log"
wait_for 10 python3 -c 'import sys, urllib.request; urllib.request.urlopen(sys.argv[1]).read()' \
  "$website/update.txt" 2>/dev/null || fail "the web server did not answer"
key Return 'Downloading the update.'
wait_for 120 heard 'The update is in place. Tinbrawl starts again now.' ||
  fail "the update was not installed"
grep -q '^/download.php?f=Tinbrawl-0.3.1-windows.zip&from=update 404' "$work/requests.log" ||
  fail "the download did not try download.php first"
grep -q '^/Tinbrawl-0.3.1-windows.zip 200' "$work/requests.log" || fail "the package was not downloaded"
grep -qxF 'tar "-xf" "update.zip" "-C" "unpacked" -> 0' "$calls" ||
  fail "the install ran tar.exe with another command line"
wait_for 30 eval '! kill -0 "$first_pid" 2>/dev/null' || fail "release N did not close after the update"
wait "$first_pid" || fail "release N ended with code $?"
first_pid=""
echo "release N installed the update and closed"

window=""
wait_for 60 heard 'Tinbrawl, Beta 0.3.1. Main menu.' || fail "release N+1 did not greet"
wait_for 60 find_window || fail "release N+1 opened no window"
echo "the new copy greets: $(grep -a '^speak Tinbrawl, Beta 0.3.1' "$said" | head -n 1)"
cmp -s "$game/Tinbrawl.exe" <(bsdtar -xOf "$zip_next" Tinbrawl.exe) ||
  fail "the game folder does not hold release N+1's program"
[[ $(version_wine) == "fixed=0.3.1.0|FileVersion=0.3.1|ProductVersion=0.3.1|manifest|icon" ]] ||
  fail "Windows reads release N+1's program as $(version_wine)"
for file in README.txt "Change log.txt" "Credits and licenses.txt" manual.html sounds.dat; do
  cmp -s "$game/$file" <(bsdtar -xOf "$zip_next" "$file") || fail "$file is not release N+1's"
done
cmp -s "$game/nvdaControllerClient.dll" "$nvda_client" || fail "the speech library beside the game changed"
diff -r "$saves" "$game/My saves" >/dev/null || fail "the saves or the settings changed in the update"
wait_for 30 eval '[[ ! -e "$game/Tinbrawl.exe.old" && ! -e "$game/update in progress" ]]' ||
  fail "the new copy left the old program or the staging folder"
left=$(cd "$game" && LC_ALL=C ls -A | paste -sd'|')
[[ $left == "Change log.txt|Credits and licenses.txt|My saves|README.txt|Tinbrawl.exe|manual.html|nvda calls.txt|nvdaControllerClient.dll|sounds.dat" ]] ||
  fail "after the update the game folder holds $left"

# The new copy reads the save, keeps the setting, and Quit ends it.
key Down 'Load game, 2 of 7'
key Return 'Load game. Slot 1, empty'
key Down 'Slot 2, level 3 done, Normal, Intel'
key Escape 'Main menu. Load game'
key Page_Up 'Volume 8 of 10.'
# N+1 asks: its own version, and release N's signed update information, are no update.
to_check_now 'Load game'
key Return 'You have the newest version.'
cp "$release_n/website/update.txt" "$release_n/website/update.txt.sig" "$release_next/website/"
key Return 'You have the newest version.'
cp "$work/kept/update.txt" "$work/kept/update.txt.sig" "$release_next/website/"
key Escape 'Main menu'
echo "release N+1 takes neither its own version nor the older signed one"
key End 'Quit'
key Return
wait_for 30 eval '[[ -z "$(game_pids)" ]]' || fail "release N+1 did not close after Quit"
echo "release N to N+1 under Wine: greeted, played, updated, restarted, save and settings kept, quit"
