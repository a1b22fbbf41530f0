#!/usr/bin/env bash
# Leak check with LeakSanitizer: runs the random-input soak and the application tests of a
# sanitizer build (-DPOMMAVEL_SANITIZE=ON) with leak detection on. Leaks held by the system's
# graphics, window, sound and font libraries are suppressed (lsan.supp); any leak whose
# allocation passes through the program's own code fails the check.
# Usage: tests/leak/run-leak-check.sh <sanitizer-build-dir>
set -euo pipefail

build="${1:?usage: run-leak-check.sh <sanitizer-build-dir>}"
here="$(cd "$(dirname "$0")" && pwd)"
source_dir="$(cd "$here/../.." && pwd)"
tests="$build/tests/pommavel_tests"
[ -x "$tests" ] || { echo "leak-check: no test program at $tests" >&2; exit 2; }

log="$(mktemp "${TMPDIR:-/tmp}/pommavel-leak-XXXXXX.log")"
trap 'rm -f "$log"' EXIT

run=("$tests" "--gtest_filter=Seeds/SoakTest.*:ApplicationTest.*")
if [ -z "${DISPLAY:-}" ]; then
  run=(xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}")
fi

echo "leak-check: soak and application tests with LeakSanitizer"
status=0
ALSOFT_DRIVERS=null ASAN_OPTIONS="detect_leaks=1" \
  LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0" \
  "${run[@]}" > "$log" 2>&1 || status=$?

grep -E '^\[  (PASSED|FAILED)  \]' "$log" || true
if [ "$status" -ne 0 ] && ! grep -q 'LeakSanitizer: detected memory leaks' "$log"; then
  tail -n 40 "$log" >&2
  echo "leak-check: FAILED: the tests failed (status $status)" >&2
  exit 1
fi

# One report block per leak; it is ours when a frame is symbolized to a line of the program's
# sources or tests. A bare "binary+offset" frame is not enough: the build folder may lie inside
# the source tree, and the sanitizer names the test program for addresses of a library that was
# unloaded before the report (the graphics driver's).
ours="$(awk -v src="$source_dir/src/" -v tst="$source_dir/tests/" '
  /^(Direct|Indirect) leak/ { if (block != "" && mine) print block; block = $0; mine = 0; next }
  block != "" && /^ *#[0-9]+ / {
    block = block "\n" $0
    if (index($0, src) > 0 || index($0, tst) > 0) mine = 1
    next
  }
  block != "" && !/^ *#[0-9]+ / { if (mine) print block; block = ""; mine = 0 }
  END { if (block != "" && mine) print block }' "$log")"
others="$(grep -cE '^(Direct|Indirect) leak' "$log" || true)"
if [ -n "$ours" ]; then
  echo "$ours" >&2
  echo "leak-check: FAILED: leaks from the program's own code" >&2
  exit 1
fi
echo "leak-check: no leak from the program's own code ($others unsuppressed report(s) from system libraries only)"
