#!/usr/bin/env bash
# The real Windows program under Wine, in a Wine prefix of its own and a virtual X display, with
# stand-ins that log every call: a COM server registered as JAWS's automation object, a
# UIAutomationCore.dll beside the program, and a COM server registered over SAPI's voice (Wine's
# own voice says nothing of what it is handed). The screen-reader flag is set and cleared as a
# screen reader would.
#   Start-up, the menus and a few moves of play, four times: every sentence reaches JAWS with
#   the flag set; with JAWS unregistered, UI Automation; with Wine's own UI Automation in place of
#   the stand-in (it lacks the notification call), the Windows voice; with the flag cleared, the
#   Windows voice.
#   Only interrupting sentences flush, and no sentence reaches two outlets.
#   Then one run that starts with neither: the flag set while it runs hands over to UI Automation,
#   JAWS registered while it runs takes over within the retry time, JAWS closed and the flag
#   cleared go on to UI Automation and the Windows voice at once, and the Windows voice is
#   silenced whenever a screen reader takes over from it.
# Usage: windows_outlets_e2e.sh PROGRAM FAKE_JAWS FAKE_UIA_CORE FAKE_SAPI SCREEN_READER_FLAG
#                               [SOUNDS_DAT]
set -euo pipefail
program=$1
fake_jaws=$2
fake_uia=$3
fake_sapi=$4
flag_tool=$5
sounds=${6:-}
source "$(dirname "$0")/../harness.sh"
command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v wine >/dev/null ||
  skip "Xvfb, xdotool and wine are needed (scripts/install-deps.sh installs them)"

work=$(mktemp -d "${TMPDIR:-/tmp}/tinbrawl-outlets-e2e.XXXXXX")
# Registrations and the flag stay in this prefix, away from the tests that share the project's.
export WINEPREFIX=$work/prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  [[ -n ${game:-} ]] && kill "$game" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
  end_x_server
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*"
  for log in "$stand_ins"/*calls.txt "${run:-/nonexistent}"/*calls.txt; do
    [[ -f $log ]] && { echo "--- $log"; tail -n 30 "$log"; }
  done
  exit 1
}

start_x_server "$work"
wait_for 5 xdotool getmouselocation >/dev/null 2>&1 || fail "the X server answers no client"
wineboot --init >"$work/wineboot.log" 2>&1 || fail "the Wine prefix could not be made"

stand_ins=$work/stand-ins
mkdir -p "$stand_ins"
cp "$fake_jaws" "$stand_ins/jaws.dll"
cp "$fake_sapi" "$stand_ins/voice stand-in.dll"
jaws_log=$stand_ins/jaws\ calls.txt
sapi_log=$stand_ins/sapi\ calls.txt
classes='HKLM\Software\Classes'
jaws_class='{5E2C1C27-53A0-4A7B-9E3C-0D7A0F3E1B21}'
spvoice_class='{96749377-3391-11D2-9EE3-00C04F797396}'
register_server() {  # register_server CLASS_ID DLL
  wine reg add "$classes\\CLSID\\$1\\InprocServer32" /ve /d "$(winepath -w "$2")" /f >/dev/null
  wine reg add "$classes\\CLSID\\$1\\InprocServer32" /v ThreadingModel /d Apartment /f >/dev/null
}
jaws_registered() {
  if [[ $1 == yes ]]; then
    register_server "$jaws_class" "$stand_ins/jaws.dll"
    wine reg add "$classes\\FreedomSci.JawsApi\\CLSID" /ve /d "$jaws_class" /f >/dev/null
  else
    wine reg delete "$classes\\FreedomSci.JawsApi" /f >/dev/null 2>&1 || true
  fi
}
screen_reader() { wine "$flag_tool" "$1" || fail "the screen-reader flag could not be set $1"; }
register_server "$spvoice_class" "$stand_ins/voice stand-in.dll"

# The sentences each outlet got, one a line: "queue TEXT" or "flush TEXT".
jaws_sentences() { sed -n 's/^SayString \(flush\|queue\) /\1 /p' "$jaws_log" 2>/dev/null || true; }
uia_sentences() {
  sed -n -e 's/^UiaRaiseNotificationEvent Tinbrawl other all \[Tinbrawl speech\] /queue /p' \
    -e 's/^UiaRaiseNotificationEvent Tinbrawl other most-recent \[Tinbrawl speech\] /flush /p' \
    "$run/uia calls.txt" 2>/dev/null || true
}
sapi_sentences() { sed -n -e 's/^Speak 0x11 /queue /p' -e 's/^Speak 0x13 /flush /p' "$sapi_log" 2>/dev/null || true; }
all_sentences() { jaws_sentences; uia_sentences; sapi_sentences; }
# more_than N [OUTLET]: true once more than N sentences were said, by OUTLET or by any.
more_than() { [[ $("${2:-all}_sentences" | wc -l) -gt $1 ]]; }
last_of() { "${1}_sentences" | tail -n 1; }

start_game() {  # start_game NAME: a fresh game folder, the program started in it, its window found
  run=$work/$1
  mkdir -p "$run"
  cp "$program" "$run/Tinbrawl.exe"
  [[ ${wines_own_uia:-no} == yes ]] || cp "$fake_uia" "$run/UIAutomationCore.dll"
  [[ -n $sounds && -f $sounds ]] && cp "$sounds" "$run/sounds.dat"
  rm -f "$jaws_log" "$sapi_log" "$stand_ins/jaws not running"
  # The copy beside the program, not Wine's own, which lacks the notification call.
  (cd "$run" && WINEDLLOVERRIDES="mscoree,mshtml=;uiautomationcore=n" exec wine ./Tinbrawl.exe \
    >"$run/game.log" 2>&1) &
  game=$!
  window=""
  wait_for 60 find_window || fail "no window titled Tinbrawl appeared"
  xdotool windowfocus --sync "$window" 2>/dev/null || true
}
find_window() { window=$(xdotool search --name '^Tinbrawl$' 2>/dev/null | head -n 1 || true); [[ -n $window ]]; }
# press KEY: sends the key and waits until one more sentence has been spoken anywhere.
press() {
  local before
  before=$(all_sentences | wc -l)
  xdotool key --window "$window" "$1"
  wait_for 10 more_than "$before" || fail "nothing was said after $1"
}
# Asked once to close (a busy Wine may not find the process at the first try of taskkill), the
# game must be gone within 20 s.
ask_to_close() { wine taskkill /im Tinbrawl.exe >"$work/taskkill.log" 2>&1; }
close_game() {
  wait_for 15 ask_to_close || fail "taskkill never reached the game: $(cat "$work/taskkill.log")"
  wait_while 20 alive "$game" || fail "the game did not close within 20 s of being asked"
  wait "$game" || true
  game=""
}

# What every run must say, in this order, each exactly once (other sentences, such as what a
# step into a room finds, may come between). "*" ends a sentence that varies.
expected=$work/expected.txt
cat >"$expected" <<'EOF'
queue Tinbrawl, *
flush Settings, 2 of 6
flush New game, 1 of 6
flush Pick your computer. AMD: strongest hits and a cheap shop, but it has to watch the heat, 1 of 3
queue Pick how hard it is. Normal: what a normal game would be. A fair fight, 2 of 4
flush A new game on Normal, as an AMD computer.
queue Level 1. The Intel 8086 is waiting in the last room.
queue Room 1 of *
flush Health 100 of 100.
flush 3 lives.
flush 0 dollars.
flush Facing west.
EOF
check_sentences() {  # check_sentences FILE: the expected sentences in order, none twice
  local file=$1 line=0 pattern
  while IFS= read -r pattern; do
    local found=0
    while IFS= read -r said; do
      line=$((line + 1))
      # shellcheck disable=SC2053
      if [[ $said == $pattern ]]; then found=1; break; fi
    done < <(tail -n +"$((line + 1))" "$file")
    ((found)) || fail "\"$pattern\" was not heard in order in $file: $(cat "$file")"
  done <"$expected"
  [[ -z $(sort "$file" | uniq -d) ]] || fail "sentences said twice: $(sort "$file" | uniq -d)"
}

started() { "${1}_sentences" | grep -q '^queue Room 1 of'; }
# One start-up, menu walk and a few moves, heard through the outlet that should take them all.
play_through() {  # play_through NAME OUTLET
  start_game "$1"
  wait_for 30 more_than 0 || fail "the greeting was not heard"
  # Each key waits for its sentence; the pauses between them are a player's.
  for key in Down Up Return Return Return; do press "$key"; sleep 0.3; done
  wait_for 10 started "$2" || fail "the game did not start"
  for key in h l m Right Left; do xdotool key --window "$window" "$key"; sleep 0.5; done
  press d
  close_game
  "${2}_sentences" >"$work/$1.$2"
  for outlet in jaws uia sapi; do
    [[ $outlet == "$2" ]] && continue
    [[ -z $("${outlet}_sentences") ]] || fail "$1: $outlet got sentences: $("${outlet}_sentences")"
  done
  check_sentences "$work/$1.$2"
  echo "$1: all $(wc -l <"$work/$1.$2") sentences reached $2 alone"
}

jaws_registered yes
screen_reader on
play_through with-jaws jaws
grep -qx 'StopSpeech' "$jaws_log" && fail "JAWS was told to stop"
jaws_registered no
play_through with-ui-automation uia
# The window answers UI Automation's WM_GETOBJECT with its provider, and lets it go as it closes.
grep -qx 'UiaReturnRawElementProvider release' "$run/uia calls.txt" || fail "the provider was not let go"
# Wine's own UI Automation has no notification call: the program starts and its outlet is absent.
wines_own_uia=yes play_through with-wines-own-ui-automation sapi
screen_reader off
play_through with-the-windows-voice sapi

# Screen readers that come and go while the game runs.
start_game while-running
wait_for 30 more_than 0 sapi || fail "the greeting did not reach the Windows voice"
[[ $(wine "$flag_tool" ask | tr -d '\r') == 32343 ]] || fail "the window did not answer WM_GETOBJECT with the provider"
grep -qx 'UiaReturnRawElementProvider root Tinbrawl' "$run/uia calls.txt" || fail "UI Automation was not handed the provider"
silences() { grep -c '^Speak 0x3 $' "$sapi_log" || true; }

# move_menu: one step between the first two items of the main menu, which must be said once,
# by one outlet; `said` is then that sentence as an outlet logs it.
menu_item=0
move_menu() {
  local before
  before=$(all_sentences | wc -l)
  if ((menu_item == 0)); then
    press Down
    said="flush Settings, 2 of 6"
  else
    press Up
    said="flush New game, 1 of 6"
  fi
  menu_item=$((1 - menu_item))
  # The time in which a second outlet, or the same one twice, would have said it too.
  sleep 0.3
  [[ $(all_sentences | wc -l) -eq $((before + 1)) ]] || fail "one key was said $(($(all_sentences | wc -l) - before)) times"
}

screen_reader on
# Wine hands the changed flag to the running game in its own time, which nothing outside shows:
# half a second for that, here and when it is cleared.
sleep 0.5
move_menu
[[ $(last_of uia) == "$said" ]] || fail "the flag set while it runs was not followed"
[[ $(silences) -eq 1 ]] || fail "the Windows voice was not silenced for UI Automation"
echo "flag set: UI Automation took over and the Windows voice was silenced"

jaws_registered yes
registered=$(date +%s.%N)
for _ in $(seq 12); do
  move_menu
  [[ -n $(jaws_sentences) ]] && break
  [[ $(last_of uia) == "$said" ]] || fail "before JAWS, UI Automation did not take \"$said\""
  sleep 0.5
done
took=$(echo "$(date +%s.%N) - $registered" | bc)
[[ $(last_of jaws) == "$said" ]] || fail "JAWS registered while the game runs was never used"
(($(echo "$took < 4.5" | bc))) || fail "JAWS was followed only after $took s"
echo "JAWS registered while running: followed after $took s"

touch "$stand_ins/jaws not running"
move_menu
[[ $(tail -n 1 "$jaws_log") == "(not running) SayString $said" ]] || fail "JAWS was not asked first"
[[ $(last_of uia) == "$said" ]] || fail "JAWS closed: UI Automation did not take the next sentence"
echo "JAWS closed: UI Automation took the next sentence at once"

screen_reader off
sleep 0.5
before=$(silences)
move_menu
[[ $(last_of sapi) == "$said" ]] || fail "the flag cleared was not followed"
echo "flag cleared: the Windows voice took the next sentence at once"

rm "$stand_ins/jaws not running"
move_menu
[[ $(last_of jaws) == "$said" ]] || fail "JAWS back did not take the next sentence"
[[ $(silences) -eq $((before + 1)) ]] || fail "the Windows voice was not silenced for JAWS"
echo "JAWS back: it took the next sentence and the Windows voice was silenced"
echo "while running: $(jaws_sentences | wc -l) sentences to JAWS, $(uia_sentences | wc -l) to UI Automation, $(sapi_sentences | wc -l) to the Windows voice"
close_game
