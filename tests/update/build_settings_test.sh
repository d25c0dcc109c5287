#!/usr/bin/env bash
# What CMake takes as the update settings: only an https website, and only with the P-256 public
# key its updates are signed with (loopback http for a build that asks for it as a test build).
#   build_settings_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/tinbrawl-build-settings.XXXXXX")
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/../harness.sh"
command -v openssl >/dev/null || skip "openssl is needed (scripts/install-deps.sh installs it)"

openssl ecparam -name prime256v1 -genkey -noout -out "$work/owner.pem" 2>/dev/null
openssl pkey -in "$work/owner.pem" -pubout -out "$work/public.pem"
openssl ecparam -name secp384r1 -genkey -noout 2>/dev/null | openssl pkey -pubout -out "$work/p384.pem"
openssl ec -in "$work/owner.pem" -pubout -conv_form compressed -out "$work/compressed.pem" 2>/dev/null
key_body=$(grep -v -- ----- "$work/public.pem" | tr -d '\n')

failed=0
# configure EXPECTED WEBSITE KEY_FILE LOOPBACK: EXPECTED is "taken" or a piece of the refusal.
configure() {
  local expected=$1 website=$2 key=$3 loopback=$4 code=0
  timeout 120 cmake -S "$source_dir" -B "$work/build" -G Ninja -DTINBRAWL_TESTS=OFF \
    -DTINBRAWL_BENCHMARKS=OFF -DTINBRAWL_WEBSITE="$website" -DTINBRAWL_UPDATE_PUBLIC_KEY="$key" \
    -DTINBRAWL_TEST_LOOPBACK_WEBSITE="$loopback" >"$work/log" 2>&1 || code=$?
  local what="website '$website', key '${key##*/}', loopback $loopback"
  if [[ $expected == taken ]]; then
    if ((code != 0)); then
      echo "FAIL: $what was refused: $(grep -A3 'CMake Error' "$work/log" | tr -s ' \n' ' ')"
      failed=1
    elif [[ -n $key ]] && ! grep -qF "\"$key_body\"" "$work/build/src/update/generated/update/update_key.h"; then
      echo "FAIL: $what did not build the key in"
      failed=1
    elif [[ -z $key ]] && ! grep -qF 'TINBRAWL_UPDATE_PUBLIC_KEY ""' "$work/build/src/update/generated/update/update_key.h"; then
      echo "FAIL: $what built a key in"
      failed=1
    fi
  elif ((code == 0)) || ! tr -s ' \n' ' ' <"$work/log" | grep -qF "$expected"; then
    echo "FAIL: $what was not refused with \"$expected\" (exit code $code)"
    failed=1
  fi
}

configure taken "" "" OFF
configure taken "" "$work/public.pem" OFF
configure taken "https://tinbrawl.example/game" "$work/public.pem" OFF
configure taken "https://tinbrawl.example:8443/game/" "$work/public.pem" OFF
configure taken "http://127.0.0.1:8000" "$work/public.pem" ON
configure taken "http://localhost:8000/site" "$work/public.pem" ON
configure "needs TINBRAWL_UPDATE_PUBLIC_KEY" "https://tinbrawl.example/game" "" OFF
configure "needs TINBRAWL_UPDATE_PUBLIC_KEY" "http://127.0.0.1:8000" "" ON
configure "an https address" "http://tinbrawl.example/game" "$work/public.pem" OFF
configure "an https address" "http://tinbrawl.example/game" "$work/public.pem" ON
configure "an https address" "http://127.0.0.1:8000" "$work/public.pem" OFF
configure "an https address" "http://127.0.0.1.tinbrawl.example" "$work/public.pem" ON
configure "an https address" "ftp://tinbrawl.example" "$work/public.pem" OFF
configure "must be the PEM of a P-256 public key" "https://tinbrawl.example" "$work/owner.pem" OFF
configure "must be the PEM of a P-256 public key" "https://tinbrawl.example" "$work/p384.pem" OFF
configure "must be the PEM of a P-256 public key" "https://tinbrawl.example" "$work/compressed.pem" OFF
configure "names no file" "https://tinbrawl.example" "$work/nothing.pem" OFF
exit $failed
