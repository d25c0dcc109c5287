#!/usr/bin/env bash
# The release tests on one pair of releases: N and N+1 packaged once (scripts/package.sh, the
# build trees in target/release-e2e), then the packages checked as they lie (credits, change
# log, the exe's resources, the same bytes when packaged again), the Linux update round trip
# and the Windows one under Wine, each with its own web server on the port the packages name,
# and the zip's own exe heard through each Windows screen-reader outlet's stand-in. Each runs
# whatever the others give; exits 1 when any fails, 77 when all were skipped (under CI a skip
# fails: tests/harness.sh). Called by scripts/test.sh.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/tinbrawl-releases.XXXXXX")
trap 'rm -rf "$work"' EXIT
source "$here/tests/release/release_packages.sh"
export TINBRAWL_RELEASE_PACKAGES=$work TINBRAWL_RELEASE_PORT=$port

skipped=0
failed=0
tests=(check_packages.sh linux_release_e2e.sh windows_release_e2e.sh windows_zip_outlets.sh)
for test in "${tests[@]}"; do
  echo "== $test"
  start=$(date +%s)
  code=0
  bash "$here/tests/release/$test" || code=$?
  case $code in
    0) outcome=passed ;;
    77) outcome=skipped; skipped=$((skipped + 1)) ;;
    *) outcome="failed ($code)"; failed=1 ;;
  esac
  echo "== $test $outcome in $(($(date +%s) - start)) s"
done
((failed == 0)) || exit 1
((skipped < ${#tests[@]})) || exit 77
