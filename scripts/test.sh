#!/usr/bin/env bash
# Sets up and runs every test: packages, configure, build, format and clang-tidy checks, the whole
# test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
# Everything the tests need is installed below: a test that would skip fails instead.
export TINBRAWL_CI=1

bash scripts/install-deps.sh --all
cmake --preset debug
cmake --build --preset debug
bash scripts/check-format.sh
bash scripts/check-house.sh
bash scripts/check-tidy.sh
bash scripts/check-labels.sh debug
ctest --preset debug -j "$(nproc)"
bash scripts/test-fuzz.sh
bash scripts/test-sound-extras.sh
bash scripts/test-windows.sh

# The release as a player gets it: both packages made for releases N and N+1; the Linux one
# unpacked and updated from N to N+1 through a local web server, and the Windows one the same
# under Wine.
bash tests/release/release_e2e.sh
