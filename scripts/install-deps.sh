#!/usr/bin/env bash
# Installs every Debian package the project needs. Safe to run again: it asks apt only for
# what is missing, and refreshes the package lists at most once.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang-format clang-tidy
  libssl-dev
  clang libclang-rt-14-dev
  libspeechd-dev libespeak-ng-dev speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
  libsdl2-dev xvfb xdotool bc
  sox libsndfile1-dev pulseaudio pulseaudio-utils libopenal-dev procps
  curl libarchive-tools xdg-utils python3
  g++-mingw-w64-x86-64-posix mingw-w64-tools wine64 wine
  libbrlapi-dev brltty
)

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
