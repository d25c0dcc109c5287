#!/usr/bin/env bash
# Sets up and runs every test: packages, configure, build, format check, the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset debug
cmake --build --preset debug
bash scripts/check-format.sh
ctest --preset debug -j "$(nproc)"
bash scripts/test-fuzz.sh
bash scripts/test-sound-extras.sh
bash scripts/test-windows.sh
