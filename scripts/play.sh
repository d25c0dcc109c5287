#!/usr/bin/env bash
# Sets up, builds and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."

log=target/play-build.log
mkdir -p target
deps_log=target/play-install.log
echo "Checking the Debian packages the game needs; apt's output goes to $deps_log."
if ! bash scripts/install-deps.sh --play >"$deps_log" 2>&1; then
  tail -n 30 "$deps_log" >&2
  echo "Installing the packages failed; the whole output is in $deps_log." >&2
  exit 1
fi
echo "Building Tinbrawl (a few minutes the first time); the build's output goes to $log."
if ! { cmake --preset release && cmake --build --preset release --target tinbrawl sounds_dat; } >"$log" 2>&1; then
  tail -n 30 "$log" >&2
  echo "The build failed; the whole output is in $log." >&2
  exit 1
fi
echo "Starting Tinbrawl. F1 in the game opens the manual."
exec target/release/bin/tinbrawl
