#!/usr/bin/env bash
# Builds the settings-reader fuzz target with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it for a bounded time.
# Usage: tests/fuzz/run-fuzz.sh [SECONDS]   (default 60)
# Needs clang and libclang-rt-14-dev (or the runtime of the installed clang).
# The seed corpus in tests/fuzz/corpus is only read; new inputs go to a temporary folder.
# A crashing input is kept and its path printed.
set -euo pipefail

seconds="${1:-60}"
here="$(cd "$(dirname "$0")" && pwd)"
source_dir="$(cd "$here/../.." && pwd)"
cxx="${FUZZ_CXX:-}"
if [ -z "$cxx" ]; then
  for candidate in clang++ clang++-14; do
    if command -v "$candidate" >/dev/null; then cxx="$candidate"; break; fi
  done
fi
[ -n "$cxx" ] || { echo "run-fuzz: clang++ is not installed" >&2; exit 2; }

work="$(mktemp -d "${TMPDIR:-/tmp}/pommavel-fuzz-run-XXXXXX")"
# Each input is written to a file and read back several times: a memory file system helps.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  scratch="$(mktemp -d /dev/shm/pommavel-fuzz-XXXXXX)"
else
  scratch="$work/tmp"
fi
keep=""
cleanup() {
  rm -rf "$scratch"
  if [ -z "$keep" ]; then rm -rf "$work"; fi
}
trap cleanup EXIT

echo "run-fuzz: building with $cxx"
"$cxx" -std=c++17 -g -O1 -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I "$source_dir/src" \
  "$source_dir/src/settings/Settings.cpp" "$source_dir/src/platform/FileReplacement.cpp" \
  "$source_dir/src/platform/WriteAccess.cpp" "$source_dir/src/text/Levels.cpp" \
  "$source_dir/src/text/Translation.cpp" \
  "$here/SettingsFuzz.cpp" \
  -o "$work/settings-fuzz"

mkdir -p "$work/corpus" "$scratch"
cp "$here"/corpus/* "$work/corpus/"

echo "run-fuzz: fuzzing the settings reader for $seconds s"
status=0
(cd "$work" && TMPDIR="$scratch" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  ./settings-fuzz -max_total_time="$seconds" -max_len=4096 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$work/" corpus) > "$work/fuzz.log" 2>&1 || status=$?

grep -E '^(stat::number_of_executed_units|stat::average_exec_per_sec|stat::new_units_added|stat::peak_rss_mb)' \
  "$work/fuzz.log" || true
echo "run-fuzz: corpus now $(find "$work/corpus" -type f | wc -l) inputs"
if [ "$status" -ne 0 ]; then
  keep=1
  tail -n 60 "$work/fuzz.log" >&2
  for artifact in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
    [ -e "$artifact" ] || continue
    echo "run-fuzz: failing input kept at $artifact:" >&2
    od -c "$artifact" | head -n 20 >&2
  done
  echo "run-fuzz: FAILED (status $status); log at $work/fuzz.log" >&2
  exit 1
fi
echo "run-fuzz: no fault found"
