#!/usr/bin/env bash
# Sets up and runs every test: packages, configure, build, format and clang-tidy checks, the whole
# test suite.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --all
cmake --preset debug
cmake --build --preset debug
bash scripts/check-format.sh
bash scripts/check-house.sh
bash scripts/check-tidy.sh
ctest --preset debug -j "$(nproc)"
bash scripts/test-fuzz.sh
bash scripts/test-sound-extras.sh
bash scripts/test-windows.sh

# The release as a player gets it: both packages made for releases N and N+1; the Linux one
# unpacked and updated from N to N+1 through a local web server, and the Windows one the same
# under Wine.
code=0
bash tests/release/release_e2e.sh || code=$?
[[ $code -eq 0 || $code -eq 77 ]] || exit 1
