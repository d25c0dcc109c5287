#!/usr/bin/env bash
# The harness itself: under CI (TINBRAWL_CI set) a skip fails, in a test script and in a
# GoogleTest case, unless it names what no package gives; elsewhere it is a skip. wait_for keeps
# its deadline, and the private X server is found dead when it died.
#   harness_test.sh CI_SKIPS_PROBE
set -uo pipefail
probe=$1
here=$(cd "$(dirname "$0")" && pwd)
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# expect_script CODE ENVIRONMENT COMMAND: a script that sources the harness and runs COMMAND ends
# with CODE.
expect_script() {
  local code=0
  env -u TINBRAWL_CI $2 bash -c "source '$here/harness.sh'; $3" >/dev/null 2>&1 || code=$?
  ((code == $1)) || fail "'$3' with '$2' ended with $code, not $1"
}
expect_script 77 "" 'skip "brltty is not installed"'
expect_script 1 TINBRAWL_CI=1 'skip "brltty is not installed"'
expect_script 77 TINBRAWL_CI=1 'lacking "a kernel that lets it mount"'
expect_script 0 "" 'wait_for 2 true'
expect_script 1 "" 'wait_for 0.2 false || exit 1'
expect_script 0 "" 'sleep 0.2 & wait_while 5 alive $!'

# A deadline is kept, whatever the command takes to fail.
start=${EPOCHREALTIME/./}
bash -c "source '$here/harness.sh'; wait_for 0.5 false" && fail "wait_for succeeded on false"
took=$(((${EPOCHREALTIME/./} - start) / 1000))
((took >= 450 && took < 5000)) || fail "wait_for 0.5 gave up after $took ms"

# probe CASE ENVIRONMENT: runs one case of the probe, printing its exit code and output.
probe() {
  local code=0 output
  output=$(env -u TINBRAWL_CI $2 "$probe" --gtest_filter="Probe.$1" 2>&1) || code=$?
  echo "$code"
  echo "$output"
}
expect_case() {  # expect_case CASE ENVIRONMENT CODE TEXT: its exit code and a line it printed
  local result
  result=$(probe "$1" "$2")
  [[ $(head -n 1 <<<"$result") == "$3" ]] || fail "Probe.$1 with '$2' ended with $(head -n 1 <<<"$result"), not $3"
  grep -qF -- "$4" <<<"$result" || fail "Probe.$1 with '$2' did not print \"$4\": $result"
}
expect_case SkipsForWantOfAPackage "" 0 "[  SKIPPED ] Probe.SkipsForWantOfAPackage"
expect_case SkipsForWantOfAPackage TINBRAWL_CI=1 1 "[  FAILED  ] Probe.SkipsForWantOfAPackage"
expect_case SkipsForWantOfAPackage TINBRAWL_CI=1 1 "under CI this case may not be skipped"
expect_case SkipsForWhatNoPackageGives TINBRAWL_CI=1 0 "[  SKIPPED ] Probe.SkipsForWhatNoPackageGives"
expect_case Passes TINBRAWL_CI=1 0 "[       OK ] Probe.Passes"
# ctest takes a "[  SKIPPED ]" line for a skip whatever the exit code: a case failed under CI
# must not print one.
probe SkipsForWantOfAPackage TINBRAWL_CI=1 | grep -qF "[  SKIPPED ]" &&
  fail "a case failed under CI still printed a skip"

# The private X server: a display of its own, and a test that fails when it died.
if command -v Xvfb >/dev/null; then
  work=$(mktemp -d)
  code=0
  bash -c "source '$here/harness.sh'; start_x_server '$work'; [[ \$DISPLAY == :[0-9]* ]] || exit 3
           kill -KILL \$x_server_pid; wait_while 5 alive \$x_server_pid; end_x_server; exit 0" \
    >"$work/out" 2>&1 || code=$?
  ((code == 1)) && grep -q "X server .* died" "$work/out" ||
    fail "a dead X server was not found out (code $code): $(cat "$work/out")"
  mkdir -p "$work/a" "$work/b"
  code=0
  bash -c "source '$here/harness.sh'; start_x_server '$work/a'; first=\$DISPLAY; a=\$x_server_pid
           start_x_server '$work/b'; second=\$DISPLAY; end_x_server; x_server_pid=\$a; end_x_server
           [[ \$first != \"\$second\" ]] || exit 3" >"$work/out" 2>&1 || code=$?
  ((code == 0)) || fail "two X servers at once did not get a display each (code $code): $(cat "$work/out")"
  rm -rf "$work"
else
  echo "${TINBRAWL_CI:+FAIL: }the X server's cases need Xvfb"
  [[ -z ${TINBRAWL_CI:-} ]] || failed=1
fi
((failed == 0)) && echo "the harness holds"
exit $failed
