#!/usr/bin/env bash
# The Linux release as a player gets it: release N's archive unpacked into a fresh folder, a
# local web server serving the website files of release N+1 (both made by scripts/package.sh),
# the game started in a virtual X display with its sound going into a private PulseAudio null
# sink and its speech through a private speech-dispatcher into another. It greets and finds N+1
# at start-up, the player changes the volume and picks the update, which the website first
# trickles: the game tells how far it is and Escape stops it, with curl gone and the update still
# offered. Picked again from a website that answers, the game downloads, installs and restarts as
# N+1, which greets with its own version, heard in the recording; the volume
# setting is still there, and a game is played from the keyboard in N+1 with its sound recorded.
# What was said is read from the speech server's log.
#   linux_release_e2e.sh      (from the checkout; packages as tests/release/release_packages.sh says)
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
source "$here/tests/harness.sh"
for tool in Xvfb xdotool python3 curl bsdtar openssl; do
  command -v $tool >/dev/null || skip "$tool is needed (scripts/install-deps.sh installs it)"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tinbrawl-release-e2e.XXXXXX")
source "$here/tests/sound/pulse_server.sh"
source "$here/tests/speech/speechd_server.sh"
web_pid=""
cleanup() {
  local pid
  for pid in $(game_pids); do kill -KILL "$pid" 2>/dev/null || true; done
  end_process "$web_pid"
  stop_speechd
  stop_pulse_server
  rm -rf "$work"
  end_x_server
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  echo "-- requests:"; cat "$work/requests.log" 2>/dev/null || true
  echo "-- said:"; speechd_said
  exit 1
}
# The archive unpacks into a folder of its own, which the player keeps as the game folder.
games=$work/games
game=$games/Tinbrawl-0.3.0
# The game's processes: whatever runs the program file of the game folder.
game_pids() {
  local dir
  for dir in /proc/[0-9]*; do
    [[ $(readlink "$dir/exe" 2>/dev/null) == "$game/tinbrawl"* ]] && echo "${dir#/proc/}"
  done
  return 0
}

source "$here/tests/release/release_packages.sh"

mkdir -p "$games"
tar -xzf "$release_n/Tinbrawl-0.3.0-linux.tar.gz" -C "$games"
[[ $(ls "$games") == Tinbrawl-0.3.0 ]] || fail "release N's archive unpacks into $(ls "$games")"
[[ $(cd "$game" && ls | sort | paste -sd'|') == "Change log.txt|Credits and licenses.txt|README.txt|manual.html|sounds.dat|tinbrawl" ]] ||
  fail "release N's archive holds $(ls "$game")"

serve_slow_website "$work/slow-requests.log"
wait_for 10 curl -sf -o /dev/null "$website/update.txt" || fail "the web server did not answer"

start_pulse_server
add_null_sink speech s16le 16000 1 mono
# The game's sound goes to the default sink, its speech never does.
add_null_sink game float32le 48000 2 front-left,front-right
start_speechd 5 speech
export SDL_AUDIODRIVER=pulse
start_x_server "$work"
wait_for 5 xdotool getmouselocation >/dev/null 2>&1 || fail "no X display"

window=""
find_window() { window=$(xdotool search --name '^Tinbrawl$' 2>/dev/null | head -n 1 || true); [[ -n $window ]]; }
key() {
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --window "$window" "$@"
  # A player's pause between keys; what a key must bring is waited for where it is checked.
  sleep 0.4
}

# said TEXT: the speech server was given TEXT, a whole message. said_like PATTERN: a message that
# matches the extended regular expression PATTERN whole. One grep each, as they are polled.
said() { grep -aqF "Queueing message |$1| with priority" "$speechd_log"; }
said_like() { grep -aqE "Queueing message \|$1\| with priority" "$speechd_log"; }
said_count() { grep -acF "Queueing message |$1| with priority" "$speechd_log" || true; }
# said_again COUNT TEXT: TEXT has been said more than COUNT times.
said_again() { (($(said_count "$2") > $1)); }
# to_check_now: from the main menu to Settings' "Check for a new version now". check_now SENTENCE:
# Enter there, answered with SENTENCE; the cursor stays on the item.
check_now() {
  local before
  before=$(said_count "$1")
  key Return
  wait_for 30 said_again "$before" "$1" || fail "the check did not answer \"$1\""
}
to_check_now() {
  key Home
  key Down
  key Return
  key End
  key Up
  wait_for 5 said "Check for a new version now, 7 of 8" || fail "Settings' last but one item is not the check"
}
signed_as() {  # signed_as RELEASE_FOLDER: serve that release's Linux update information, signed
  cp "$1/website/linux/update.txt" "$1/website/linux/update.txt.sig" "$release_next/website/linux/"
}
# VERSION_NAME's greeting in a fresh folder, with no update offered: six items, no Load game.
menu_greeting() { echo "Tinbrawl, $1. Main menu. New game, 1 of 6"; }

(cd "$game" && setsid ./tinbrawl >"$work/first.log" 2>&1 &)
wait_for 30 find_window || fail "release N opened no window"
wait_for 30 grep -q '^/linux/update.txt 200' "$work/slow-requests.log" || fail "release N did not check for an update"
wait_for 30 grep -q '^/linux/update.txt.sig 200' "$work/slow-requests.log" ||
  fail "release N did not fetch the update's signature"
first=$(game_pids)
wait_for 30 said "$(menu_greeting "Beta 0.3")" || fail "release N did not greet with its version"
news="A new version is out: Beta 0.3.1. To get it, pick Update to Beta 0.3.1 in the main menu."
# Said once the main menu offers the update.
wait_for 30 said "$news" || fail "release N did not tell of release N+1"
echo "release N is up (process $first), greeted and told of release N+1"

# A setting changed before the update: one step quieter, once the window is shown.
shown() { xdotool search --onlyvisible --name '^Tinbrawl$' 2>/dev/null | grep -qx "$window"; }
wait_for 10 shown || fail "the game's window was never shown"
key Page_Down
wait_for 5 grep -q '^volume=' "$game/My saves/Settings.txt" || fail "Page Down changed no setting"
volume=$(grep -a '^volume=' "$game/My saves/Settings.txt" | tr -d '\r')
echo "the volume setting is now ${volume#volume=}"
# Asked for in Settings, N+1's update information with the Windows one's signature, then with
# none, is refused with each one's sentence; the offer of N+1 stays.
mkdir -p "$work/kept"
cp "$release_next/website/linux/update.txt.sig" "$work/kept/"
cp "$release_next/website/update.txt.sig" "$release_next/website/linux/update.txt.sig"
to_check_now
check_now "The signature of the update on the game's website doesn't match, so it wasn't used."
rm "$release_next/website/linux/update.txt.sig"
check_now "The update on the game's website isn't signed by the game's makers, so it wasn't used."
cp "$work/kept/update.txt.sig" "$release_next/website/linux/"
key Escape
echo "asked for, a wrongly signed and an unsigned update were refused, each with its sentence"
# What is said from here until N+1 has greeted is recorded, to hear that greeting.
start_recording speech 16000 1 mono || fail "the speech sink gave nothing to record"
# The main menu now ends with "Update to Beta 0.3.1", then Quit.
key End
key Up
key Return
wait_for 10 said "Downloading the update. This can take a few minutes." ||
  fail "the download was not announced"
wait_for 30 grep -q '^/linux/Tinbrawl-0.3.1-linux.tar.gz 200' "$work/slow-requests.log" ||
  fail "the trickled download did not start"
wait_for 20 said "Downloading, 40 percent." || fail "the download's progress was not told"
[[ -n $(curl_pids) ]] || fail "no curl runs the download"
key Escape
wait_for 10 said "Download stopped." || fail "Escape did not stop the download"
wait_for 10 said "Main menu. Update to Beta 0.3.1, 6 of 7" ||
  fail "the main menu did not come back on the update"
wait_for 5 test -z "$(curl_pids)" || fail "curl still runs after the download was stopped"
[[ ! -e "$game/update in progress" ]] || fail "the stopped download left the staging folder"
echo "the trickled download was told at 40 percent and stopped by Escape, curl with it"
end_process "$web_pid"
serve_website "$work/requests.log"
wait_for 10 curl -sf -o /dev/null "$website/update.txt" || fail "the web server did not answer"
# The cursor is on the update, which Enter picks again.
key Return
wait_for 60 grep -q '^/linux/Tinbrawl-0.3.1-linux.tar.gz 200' "$work/requests.log" ||
  fail "the update was not downloaded"
grep -q '^/linux/download.php?f=Tinbrawl-0.3.1-linux.tar.gz&from=update 404' "$work/requests.log" ||
  fail "the download did not try download.php first"
wait_for 60 said "The update is in place. Tinbrawl starts again now." ||
  fail "the installed update was not announced"
wait_for 30 eval '! kill -0 '"$first"' 2>/dev/null' || fail "release N did not close after the update"
wait_for 30 test -n "$(game_pids)" || fail "no new copy started"
second=$(game_pids)
# Heard from here, before the new copy can have said anything.
greeting_from=$(recording_bytes "$work/speech.raw")
wait_for 60 said "$(menu_greeting "Beta 0.3.1")" || fail "release N+1 did not greet with its version"
greeting_seen=$(recording_bytes "$work/speech.raw")
echo "release N closed; the new copy runs as process $second and greeted"
# The update comes in its own top folder too; its files land in the game folder itself.
for file in tinbrawl README.txt "Change log.txt" "Credits and licenses.txt"; do
  cmp -s "$game/$file" <(tar -xzOf "$release_next/Tinbrawl-0.3.1-linux.tar.gz" "Tinbrawl-0.3.1/$file") ||
    fail "the game folder does not hold release N+1's $file"
done
[[ ! -e $game/Tinbrawl-0.3.1 ]] || fail "the update left its top folder in the game folder"
grep -q 'Beta 0.3.1' "$game/manual.html" || fail "the manual is not release N+1's"
[[ $(grep -a '^volume=' "$game/My saves/Settings.txt" | tr -d '\r') == "$volume" ]] ||
  fail "the setting did not survive the update"
wait_for 15 eval '[[ ! -e "$game/tinbrawl.old" && ! -e "$game/update in progress" ]]' ||
  fail "the new copy left the old program or the staging folder"
window=""
wait_for 30 find_window || fail "release N+1 opened no window"
# The new copy's greeting, heard: from its start until two seconds of silence follow it, at least
# two seconds after the server was given it (what came before may have ended in silence).
greeting_voiced=$(python3 - "$here/tests/speech" "$work/speech.raw" "$greeting_from" "$greeting_seen" <<'EOF'
import sys, time
sys.path.insert(0, sys.argv[1])
import voiced_time

path, start, seen = sys.argv[2], int(sys.argv[3]) // 4 * 4, int(sys.argv[4])
part = path + ".greeting"
quiet = int(2 / voiced_time.WINDOW_SECONDS)
seen_window = (seen - start) // 4 // int(16000 * voiced_time.WINDOW_SECONDS)
deadline = time.monotonic() + 60
while True:
    with open(path, "rb") as whole, open(part, "wb") as out:
        whole.seek(start)
        out.write(whole.read())
    flags = voiced_time.windows(part, 16000)
    ended = True in flags and flags[::-1].index(True) >= quiet and len(flags) - seen_window >= quiet
    if ended or time.monotonic() > deadline:
        break
    time.sleep(0.5)
print(f"{sum(flags) * voiced_time.WINDOW_SECONDS:.2f}")
EOF
)
stop_recording_now
echo "release N+1's greeting was voiced for $greeting_voiced s"
# On an idle machine it is voiced for 3 to 4 s; a starved one loses some of the recording, and a
# silent speech path gives nothing.
(($(echo "$greeting_voiced >= 1" | bc -l))) || fail "release N+1's greeting was not heard"

# N+1 asks: its own version, and release N's signed update information, are no update.
to_check_now
check_now "You have the newest version."
mkdir -p "$work/kept-next"
cp "$release_next/website/linux/update.txt" "$work/kept-next/"
signed_as "$release_n"
check_now "You have the newest version."
cp "$work/kept-next/update.txt" "$work/kept/update.txt.sig" "$release_next/website/linux/"
key Escape
echo "release N+1 takes neither its own version nor the older signed one"

# A game in N+1 from the keyboard, recorded: new game (AMD, Normal), walk, attack, radar.
start_recording game 48000 2 front-left,front-right || fail "the null sink gave nothing to record"
key Home
key Return
key Return
key Return
wait_for 20 said_like "Room 1 of [0-9]+, .+ to smash\\." || fail "the first room was not announced"
for k in Up Up Left Right Down; do key "$k"; done
key Control_L
key r
wait_for 10 said_like "(.+\\. )?[Dd]oor to room [0-9]+, .+" || fail "the radar said nothing"
stop_recording game 48000 2 || true
python3 - "$work/game.raw" <<'EOF' || fail "the recording was silent"
import array, sys
samples = array.array("f", open(sys.argv[1], "rb").read())
peak = max((abs(s) for s in samples), default=0.0)
print(f"recorded {len(samples) // 2 / 48000:.1f} s of the game, peak {peak:.3f}")
sys.exit(0 if peak > 0.01 else 1)
EOF
kill -0 "$second" 2>/dev/null || fail "release N+1 died while playing"
said "A new game on Normal, as an AMD computer." || fail "the new game was not announced"
said "Level 1. The Intel 8086 is waiting in the last room." || fail "level 1 was not announced"
said_like "Room 1 of [0-9]+, .+ to smash\\." || fail "the first room was not announced"
wait_for 10 said_like "(.+\\. )?[Dd]oor to room [0-9]+, .+" || fail "the radar said nothing"
echo "release N to N+1 on Linux: downloaded, installed, restarted, settings kept, played, all of it said"
