#!/usr/bin/env bash
# "Learn the sounds" in the real program, as the player hears it. A private PulseAudio server has
# two null sinks: speech-dispatcher speaks into one, the game plays into the other, which is
# recorded. The program is started under Xvfb in its main menu; the keys open Learn the sounds
# and its first group, move to the walk around of the first locator and then to three one-shot
# entries. The walk must be heard at every stop, on the left side at the left stop, on the right
# at the right stop, in the middle ahead, behind and up high; the one-shots must be heard apart.
# Usage: learn_sounds_by_ear.sh PROGRAM SOUNDS_DAT
# Exits 77 (skipped) only when the audio server, the speech server or Xvfb cannot be started.
# With TINBRAWL_KEEP_RECORDINGS=FOLDER the recording (raw float32) is kept there.
set -euo pipefail
shopt -s inherit_errexit
program=$1
sounds=$2
here=$(cd "$(dirname "$0")" && pwd)
GAME_RATE=48000
# The walk takes five stops of a second; a sixth lets its last stop fade.
WALK_SECONDS=5
STOPS=5
# Pan -0.5 leaves the far side at half: 6 dB. Behind is only 1.9 dB softer than ahead, less than
# a pulsing locator's own swing from one second to the next, so the simulator checks that.
SIDE_DB=4
MIDDLE_DB=1.5
KEY_GAP=1.2

source "$here/listening_session.sh"
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || skip "Xvfb and xdotool are needed"

start_pulse_server
add_null_sink speech s16le 22050 1 mono
add_null_sink game float32le $GAME_RATE 2 front-left,front-right
start_speechd 3 speech
start_xvfb

mkdir -p "$work/game"
cp "$program" "$work/game/tinbrawl"
cp "$sounds" "$work/game/sounds.dat"
(cd "$work/game" && exec ./tinbrawl >"$work/game.log" 2>&1) &
game=$!
others+=("$game")
window=$(game_window)
[[ -n $window ]] || { echo "FAIL: no window titled Tinbrawl appeared: $(tail -n 3 "$work/game.log")"; exit 1; }
# The greeting and the power-on sound pass before the recording starts. From here on the times
# are the timeline the recording is cut by (each key's sound in its own stretch), not waits.
sleep 3
xdotool windowfocus --sync "$window" 2>/dev/null || true

parec -d game.monitor --raw --format=float32le --rate=$GAME_RATE --channels=2 \
  --channel-map=front-left,front-right --latency-msec=50 >"$work/learn.raw" 2>/dev/null &
recorder=$!
others+=("$recorder")
wait_for_recording "$work/learn.raw" $((GAME_RATE * 2 * 4 / 10)) ||
  { echo "FAIL: the game sink's monitor gave nothing"; exit 1; }

# Quit, then Learn the sounds just above it; its groups; the first group on its first locator.
for key in End Up Up Return; do
  xdotool key --window "$window" "$key"
  sleep 0.4
done
sleep 1
xdotool key --window "$window" Return
sleep 2
# The walk around, once, from where the recording stands as its key goes down.
walk_start=$(recording_bytes "$work/learn.raw")
xdotool key --window "$window" Down
sleep $((WALK_SECONDS + 1))
# Two one-shots, the hit and the smash, each heard apart.
xdotool key --window "$window" Down
sleep $KEY_GAP
xdotool key --window "$window" Down
sleep $KEY_GAP
wait_for_recording "$work/learn.raw" $(($(recording_bytes "$work/learn.raw") + GAME_RATE * 2 * 4 / 2)) ||
  { echo "FAIL: the recording stopped"; exit 1; }
end_process "$recorder"
end_process "$game"

python3 "$here/learn_sounds_balance.py" "$work/learn.raw" $GAME_RATE "$walk_start" $STOPS \
  >"$work/balance.txt" || { echo "FAIL: $(cat "$work/balance.txt")"; exit 1; }
cat "$work/balance.txt"
names=(left ahead right behind "up high")
declare -a level balance
while read -r stop loud side; do
  [[ $stop == oneshots ]] && { oneshots=$loud; continue; }
  level[$stop]=$loud
  balance[$stop]=$side
done <"$work/balance.txt"
failed=0
check() {
  if (($(echo "$2" | bc -l))); then
    printf '%-8s ok: %s\n' "$1" "$3"
  else
    printf '%-8s FAIL: %s\n' "$1" "$3"
    failed=1
  fi
}
for stop in 0 1 2 3 4; do
  check "${names[$stop]}" "${level[$stop]} > -50" "heard at ${level[$stop]} dB"
done
check left "${balance[0]} > $SIDE_DB" "left ${balance[0]} dB louder than right"
check right "${balance[2]} < -$SIDE_DB" "right $(echo "-1 * ${balance[2]}" | bc -l) dB louder than left"
for stop in 1 3 4; do
  check "${names[$stop]}" "${balance[$stop]} < $MIDDLE_DB && ${balance[$stop]} > -$MIDDLE_DB" \
    "in the middle (${balance[$stop]} dB)"
done
check one-shots "${oneshots:-0} >= 2" "${oneshots:-0} heard apart after the walk"
exit $failed
