#!/usr/bin/env bash
# The real Linux program in a virtual X display, with a private sound server and speech server:
# a game is started with three quick Enters, then another window takes the focus. With "Pause
# when the game is left" on the pause menu is spoken; with it off (the default) the game goes on
# unpaused. Each time the game's first sentence cuts off the menu speech still being spoken.
# Usage: pause_when_left_e2e.sh PROGRAM SOUNDS_DAT
set -euo pipefail
program=$1
sounds=$2
source "$(dirname "$0")/../sound/listening_session.sh"
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || skip "Xvfb and xdotool are needed"
command -v xmessage >/dev/null || skip "xmessage (x11-utils) is needed for a second window"

start_pulse_server
# Speech needs a sink of its own to be spoken into, or the server stalls.
add_null_sink speech s16le 16000 1 mono
start_speechd 5 speech
export SDL_AUDIODRIVER=dummy
start_xvfb
failed=0

# run SETTINGS_TEXT: the game in a fresh folder with those settings; a new game from the main
# menu, two seconds of play, then the focus goes to another window for two seconds. Prints what
# the game gave the speech server meanwhile.
run() {
  rm -rf "$work/game"
  mkdir -p "$work/game/My saves"
  cp "$program" "$work/game/tinbrawl"
  cp "$sounds" "$work/game/sounds.dat"
  [[ -z $1 ]] || printf '%s' "$1" >"$work/game/My saves/Settings.txt"
  local said_before
  said_before=$(speechd_said | wc -l)
  (cd "$work/game" && exec ./tinbrawl >"$work/game.log" 2>&1) &
  local game=$!
  others+=("$game")
  local window
  window=$(game_window)
  [[ -n $window ]] || { echo "FAIL: no window titled Tinbrawl appeared" >&2; tail -n 3 "$work/game.log" >&2; exit 1; }
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  # The menu speaks before the keys come, so that the first sentence of play has speech to cut.
  wait_for 10 said_more_than "$said_before" ||
    { echo "FAIL: the game said nothing at start-up" >&2; exit 1; }
  # New game, AMD, Normal: three quick Enters, as a player who knows the menus presses them.
  for _ in 1 2 3; do
    xdotool key Return
    sleep 0.4
  done
  # Two seconds of play before the focus goes, and two seconds away: with the setting off,
  # nothing may pause the game meanwhile, so these are the times under test, not waits.
  sleep 2
  xmessage -title Elsewhere 'Somewhere else' &
  local other=$!
  others+=("$other")
  local elsewhere=""
  elsewhere_is_up() {
    elsewhere=$(xdotool search --name '^Elsewhere$' 2>/dev/null | head -n 1 || true)
    [[ -n $elsewhere ]]
  }
  wait_for 5 elsewhere_is_up || { echo "FAIL: the other window did not appear" >&2; exit 1; }
  xdotool windowfocus --sync "$elsewhere"
  sleep 2
  end_process "$other"
  end_process "$game"
  # The speech server logs what it was given as it takes it: a last message may still come.
  wait_for 5 speech_log_is_still 0.5 || true
  speechd_said | tail -n +$((said_before + 1))
}
said_more_than() { (($(speechd_said | wc -l) > $1)); }
# speech_log_is_still SECONDS: the speech server's log has not grown for SECONDS.
speech_log_is_still() {
  local size
  size=$(stat -c %s "$speechd_log")
  sleep "$1"
  [[ $(stat -c %s "$speechd_log") == "$size" ]]
}

on=$(run $'Tinbrawl settings\r\npause_when_left=1\r\n')
echo "--- heard with the pause on:"
echo "$on"
grep -q '^A new game on Normal, as an AMD computer\.$' <<<"$on" || { echo "FAIL: the game did not start"; failed=1; }
grep -q '^Paused\. Go on, 1 of 4$' <<<"$on" || { echo "FAIL: no pause menu when the focus went"; failed=1; }

off=$(run "")
echo "--- heard with the pause off:"
echo "$off"
grep -q '^A new game on Normal, as an AMD computer\.$' <<<"$off" || { echo "FAIL: the game did not start"; failed=1; }
if grep -q '^Paused' <<<"$off"; then
  echo "FAIL: the game paused with the setting off"
  failed=1
fi
# Three quick Enters: the game's first sentence cut off the difficulty's description still being
# spoken, each time, and the level's announcements were queued right behind it.
starts=$(grep -a 'Queueing message |\|Cancel received' "$speechd_log" | grep -a -B 1 'Queueing message |A new game on Normal' |
  grep -ac 'Cancel received' || true)
echo "play began $starts times after cutting off the menu speech"
[[ $starts -eq 2 ]] || { echo "FAIL: the first sentence of play did not interrupt"; failed=1; }
[[ $failed -eq 0 ]] || grep -a "Queueing\|ancel" "$speechd_log" | tail -n 30
exit $failed
