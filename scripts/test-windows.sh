#!/usr/bin/env bash
# The Windows build: cross-compiles Tinbrawl.exe and the tests with MinGW-w64 (the windows
# preset, under target/windows) and runs them under Wine in the project's own Wine prefix
# (target/windows/wine): the portable suite, the Windows backends, and the program itself in a
# virtual X display. Called by scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

export WINEPREFIX="$PWD/target/windows/wine"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
wine_run=cmake/wine-run.sh

cmake --preset windows
cmake --build --preset windows

# The program needs nothing beside it but what Windows itself has.
imports=$(x86_64-w64-mingw32-objdump -p target/windows/bin/Tinbrawl.exe | sed -n 's/^\s*DLL Name: //p')
for dll in $imports; do
  case "${dll,,}" in
    kernel32.dll | user32.dll | ole32.dll | oleaut32.dll | shell32.dll | msvcrt.dll | advapi32.dll | bcrypt.dll) ;;
    *) echo "Tinbrawl.exe needs $dll beside it" >&2; exit 1 ;;
  esac
done
echo "Tinbrawl.exe imports only system libraries: $(echo $imports)"

bash scripts/check-labels.sh windows

# One prefix, made once, before tests run side by side in it. No test is run twice. The hang
# that once made this run each failed program again is Wine's: under load a thread the program
# starts (std::thread, through winpthreads) now and then never runs, and a test that waits for
# its work waits for good (seen in update_test: one thread left, in pthread_cond_wait). A loop
# that starts two threads and waits for both, in six programs at once, lost one thread in several
# thousand. tests/wine_test.sh ends such a program at its deadline with where each of its
# threads waits, so the failure says what it is.
[[ -f $WINEPREFIX/system.reg ]] || "$wine_run" wineboot --init >/dev/null 2>&1
ctest --preset windows -j "$(nproc)" --timeout 600

# Through Wine's PulseAudio driver into null sinks of a private sound server, recorded on this
# side: the device's own format, the balance of one-shots, a loop that sounds only while asked for.
echo "WASAPI through Wine's PulseAudio driver, recorded from a private PulseAudio server"
e2e=0
GTEST_FILTER='WasapiOutputTest.WithADevice*' bash tests/sound/sound_e2e_wine.sh \
  target/windows/tests/sound/sound_e2e_player.exe target/windows/tests/sound/sound_wasapi_test.exe ||
  e2e=$?
case $e2e in
  0) ;;
  77) echo "the end-to-end sound test was skipped: no PulseAudio server could be started" ;;
  *) exit 1 ;;
esac

# A packager's speech libraries go into the program only together with their licences.
speech_files=target/windows-speech-files
rm -rf "$speech_files"
mkdir -p "$speech_files/files"
for name in "NVDA controller client license.txt" nvdaControllerClient.dll "Prism licenses.txt"; do
  printf '%s' "$name" >"$speech_files/files/$name"
done
if cmake --preset windows -B "$speech_files/build" -DTINBRAWL_TESTS=OFF \
  -DTINBRAWL_SPEECH_FILES_DIR="$PWD/$speech_files/files" >"$speech_files/alone.log" 2>&1; then
  echo "a prism.dll missing beside its licence was not refused" >&2
  exit 1
fi
printf 'prism' >"$speech_files/files/prism.dll"
rm -rf "$speech_files/build"
cmake --preset windows -B "$speech_files/build" -DTINBRAWL_TESTS=OFF \
  -DTINBRAWL_SPEECH_FILES_DIR="$PWD/$speech_files/files" >"$speech_files/whole.log"
copies=$(grep -c '= speech_.*();' "$speech_files/build/src/speech/generated/speech/built_in_speech_files.cpp")
[[ $copies -eq 4 ]] || { echo "expected the four speech files built in, found $copies" >&2; exit 1; }
echo "A packager's four speech files are built in; a library without its licence is refused"
rm -rf "$speech_files"
