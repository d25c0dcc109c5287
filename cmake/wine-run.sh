#!/usr/bin/env bash
# Runs a cross-built Windows program under Wine, in the project's own Wine prefix (under target/,
# made on first use) and without Wine's debug chatter. WINEPREFIX may name another prefix.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
export WINEPREFIX="${WINEPREFIX:-$here/target/windows/wine}"
export WINEDEBUG="${WINEDEBUG:--all}"
# No dialogs asking to install Mono or Gecko when the prefix is made.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
exec wine "$@"
