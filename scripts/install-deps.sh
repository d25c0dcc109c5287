#!/usr/bin/env bash
# Installs the Debian packages the project needs. Safe to run again: it asks apt only for what
# is missing, and refreshes the package lists at most once.
#   install-deps.sh --play   what building and playing the game need (scripts/play.sh)
#   install-deps.sh [--all]  that and everything the tests, benchmarks, fuzzers and the Windows
#                            build need (scripts/test.sh)
set -euo pipefail

# Building the game and running it: compiler, build tools, the libraries it links and the
# programs it starts (curl and bsdtar for updates, xdg-open for the manual), the speech server,
# BrlAPI's header (the braille library itself is loaded only where brltty is installed) and
# OpenSSL's libcrypto, which checks the signature of updates.
play_packages=(
  build-essential cmake ninja-build pkg-config python3
  libspeechd-dev libespeak-ng-dev speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
  libsdl2-dev libbrlapi-dev libssl-dev
  curl libarchive-tools xdg-utils
)

# Everything else: tests, formatting, benchmarks, fuzzing, sound checks, the Windows cross build
# and Wine to run it.
test_packages=(
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang-format clang-tidy
  openssl
  clang libclang-rt-14-dev
  xvfb xdotool bc x11-utils
  sox libsndfile1-dev pulseaudio pulseaudio-utils libopenal-dev libopenal-data procps
  g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev wine64 wine
  brltty
)

case ${1:---all} in
  --play) packages=("${play_packages[@]}") ;;
  --all) packages=("${play_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [--play | --all]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -eq 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null; then
  as_root=(sudo)
else
  echo "These packages are missing and there is no sudo to install them: ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
