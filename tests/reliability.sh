#!/usr/bin/env bash
# Reliability checks beyond the test suite: fuzzes the settings reader (default 60 s) and runs
# the LeakSanitizer check on a sanitizer build of the tests.
# Usage: tests/reliability.sh <sanitizer-build-dir> [fuzz-seconds]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:?usage: reliability.sh <sanitizer-build-dir> [fuzz-seconds]}"
seconds="${2:-60}"

bash "$here/fuzz/run-fuzz.sh" "$seconds"
bash "$here/leak/run-leak-check.sh" "$build"
echo "reliability: all checks passed"
