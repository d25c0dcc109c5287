#!/usr/bin/env bash
# Every test of the given presets carries at least one label, only labels that tests/CMakeLists.txt
# lists, and under Wine the label wine: so that `ctest -L quick` and the rest select what they
# say. Run after the presets are configured and built (test discovery needs the test programs).
#   check-labels.sh [PRESET...]      (default: debug)
set -euo pipefail
cd "$(dirname "$0")/.."
presets=("$@")
((${#presets[@]})) || presets=(debug)
known=$(sed -n 's/^set(TINBRAWL_TEST_LABELS \(.*\))$/\1/p' tests/CMakeLists.txt)
[[ -n $known ]] || { echo "tests/CMakeLists.txt lists no labels" >&2; exit 1; }
for preset in "${presets[@]}"; do
  ctest --preset "$preset" --show-only=json-v1 | python3 -c '
import json, sys
preset, known = sys.argv[1], set(sys.argv[2].split())
tests = json.load(sys.stdin)["tests"]
bad = []
for test in tests:
    labels = set()
    for prop in test.get("properties", []):
        if prop["name"] == "LABELS":
            labels = set(prop["value"])
    if not labels:
        bad.append(test["name"] + ": no label")
    elif labels - known:
        bad.append(test["name"] + ": unknown " + " ".join(sorted(labels - known)))
    elif preset.startswith("windows") and "wine" not in labels:
        bad.append(test["name"] + ": not labelled wine")
for line in bad:
    print(preset + ": " + line, file=sys.stderr)
if not tests:
    sys.exit(preset + ": no tests")
if bad:
    sys.exit(1)
quick = sum(1 for t in tests for p in t.get("properties", [])
            if p["name"] == "LABELS" and "quick" in p["value"])
print(f"{preset}: all {len(tests)} tests labelled, {quick} of them quick")
' "$preset" "$known"
done
