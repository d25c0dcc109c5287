#!/usr/bin/env bash
# How loud the game is beside its speech, as the player hears it at the default volume. A private
# PulseAudio server has two null sinks: speech-dispatcher speaks through espeak-ng into one, the
# game plays into the other, and both are recorded at once. The real program is started afresh
# in its main menu and walked through it (menu moves, a choice, a step back) while it speaks;
# then the game's own sound engine, output and pack play every floor's footsteps and every
# locator one cell from the player (sound_loudness_player). Every sound must come within
# WINDOW_DB of the speech's loudness, and no sample of the game may reach -1 dBFS.
# Usage: loudness_by_ear.sh PROGRAM SOUNDS_DAT PLAYER
# Exits 77 (skipped) only when the audio server, the speech server or Xvfb cannot be started.
# With TINBRAWL_KEEP_RECORDINGS=FOLDER the recordings (raw float32) are kept there.
set -euo pipefail
shopt -s inherit_errexit
program=$1
sounds=$2
player=$3
here=$(cd "$(dirname "$0")" && pwd)
WINDOW_DB=6
PEAK_LIMIT_DB=-1
SPEECH_RATE=22050
GAME_RATE=48000
# Between key presses: each menu sound stands apart from the next.
KEY_GAP=1.5

source "$here/listening_session.sh"
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || skip "Xvfb and xdotool are needed"

start_pulse_server
add_null_sink speech s16le $SPEECH_RATE 1 mono
add_null_sink game float32le $GAME_RATE 2 front-left,front-right
start_speechd 3 speech

start_xvfb

# recorder NAME SINK RATE CHANNELS MAP: records the sink's monitor into $work/NAME.raw; prints the
# recorder's process id once the recording flows.
recorder() {
  parec -d "$2.monitor" --raw --format=float32le --rate="$3" --channels="$4" --channel-map="$5" \
    --latency-msec=100 >"$work/$1.raw" 2>/dev/null &
  echo $!
  wait_for_recording "$work/$1.raw" $(($3 * $4 * 4 / 10)) ||
    { echo "FAIL: the $2 sink's monitor gave nothing" >&2; return 1; }
}

# until_quiet NAME SECONDS: until the speech recording NAME has been silent for SECONDS.
until_quiet() {
  timeout 90 python3 "$here/../speech/voiced_time.py" --wait-quiet "$2" "$work/$1.raw" \
    $SPEECH_RATE >/dev/null
}

# The real program in its main menu.
speech_recorder=$(recorder speech speech $SPEECH_RATE 1 mono)
others+=("$speech_recorder")
menu_recorder=$(recorder menu game $GAME_RATE 2 front-left,front-right)
others+=("$menu_recorder")
mkdir -p "$work/game"
cp "$program" "$work/game/tinbrawl"
cp "$sounds" "$work/game/sounds.dat"
(cd "$work/game" && exec ./tinbrawl >"$work/game.log" 2>&1) &
game=$!
others+=("$game")
window=$(game_window)
[[ -n $window ]] || { echo "FAIL: no window titled Tinbrawl appeared: $(tail -n 3 "$work/game.log")"; exit 1; }
until_quiet speech 1.5
xdotool windowfocus --sync "$window" 2>/dev/null || true
# Four moves, New game chosen, and back to the main menu.
keys=(Down Down Up Up Return Escape)
labels=(menu_move menu_move menu_move menu_move menu_select menu_back)
for key in "${keys[@]}"; do
  xdotool key --window "$window" "$key"
  sleep $KEY_GAP
done
until_quiet speech 1.5
end_process "$game"
wait_for_recording "$work/menu.raw" $(($(recording_bytes "$work/menu.raw") + GAME_RATE * 2 * 4 / 2)) ||
  { echo "FAIL: the recording stopped"; exit 1; }
end_process "$menu_recorder"
end_process "$speech_recorder"

# The footsteps and the locators, through the game's own engine.
sounds_recorder=$(recorder sounds game $GAME_RATE 2 front-left,front-right)
others+=("$sounds_recorder")
"$player" play "$work/game" >"$work/played.txt" 2>"$work/player.log" ||
  { echo "FAIL: the player did not run: $(tail -n 3 "$work/player.log")"; exit 1; }
# The sound server and the recorder each hold some of it back: the last sound is in once another
# second and a half has arrived.
wait_for_recording "$work/sounds.raw" $(($(recording_bytes "$work/sounds.raw") + GAME_RATE * 2 * 4 * 3 / 2)) ||
  { echo "FAIL: the recording stopped"; exit 1; }
end_process "$sounds_recorder"
while read -r label _; do labels+=("$label"); done <"$work/played.txt"

read -r _ _ speech_db _ < <("$player" measure "$work/speech.raw" 1 $SPEECH_RATE)
"$player" measure "$work/menu.raw" 2 $GAME_RATE segments >"$work/menu.txt"
"$player" measure "$work/sounds.raw" 2 $GAME_RATE segments >"$work/sounds.txt"
# The sound the program plays as it opens comes before the menu's own.
menu_count=6
[[ $(wc -l <"$work/menu.txt") -ge $menu_count ]] ||
  { echo "FAIL: heard $(wc -l <"$work/menu.txt") menu sounds, expected at least $menu_count"; cat "$work/menu.txt"; exit 1; }
tail -n $menu_count "$work/menu.txt" >"$work/heard.txt"
cat "$work/sounds.txt" >>"$work/heard.txt"
[[ $(wc -l <"$work/heard.txt") -eq ${#labels[@]} ]] ||
  { echo "FAIL: heard $(wc -l <"$work/heard.txt") sounds, played ${#labels[@]}"; cat "$work/heard.txt"; exit 1; }

printf 'speech: %.1f dB\n' "$speech_db"
failed=0
i=0
while read -r start end loud peak; do
  label=${labels[$i]}
  i=$((i + 1))
  verdict=ok
  if (($(echo "$loud < $speech_db - $WINDOW_DB || $loud > $speech_db + $WINDOW_DB" | bc -l))); then
    verdict="FAIL: not within $WINDOW_DB dB of the speech"
    failed=1
  fi
  if (($(echo "$peak >= $PEAK_LIMIT_DB" | bc -l))); then
    verdict="FAIL: peak at $PEAK_LIMIT_DB dBFS or above"
    failed=1
  fi
  printf '%-20s %6.2f-%6.2f s  loudness %6.1f dB (%+5.1f)  peak %6.1f dBFS  %s\n' "$label" \
    "$start" "$end" "$loud" "$(echo "$loud - $speech_db" | bc -l)" "$peak" "$verdict"
done <"$work/heard.txt"
# Every sample of the game, the sound it opens with included.
for name in menu sounds; do
  read -r _ _ _ peak < <("$player" measure "$work/$name.raw" 2 $GAME_RATE)
  printf 'loudest sample of the %s recording: %.1f dBFS\n' "$name" "$peak"
  (($(echo "$peak < $PEAK_LIMIT_DB" | bc -l))) || { echo "FAIL: it reaches $PEAK_LIMIT_DB dBFS"; failed=1; }
done
exit $failed
