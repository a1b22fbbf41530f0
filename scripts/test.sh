#!/usr/bin/env bash
# Builds Pommavel and runs its tests headless.
#   bash scripts/test.sh          the normal build and every test but the long soaks (ctest label
#                                 `soak`): up to eight minutes on two cores, half of it the build
#   bash scripts/test.sh --full   every test including the soaks, then the sanitizer build with
#                                 all its tests, the settings fuzzer and the leak check (what CI
#                                 runs)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
full=0
[ "${1:-}" = "--full" ] && full=1
bash "$here/scripts/deps.sh" --test
jobs="$(nproc)"
export ALSOFT_DRIVERS=null

# The quick run leaves out the tests labelled `soak`; the full run keeps them.
skip=(-LE soak)
[ "$full" -eq 1 ] && skip=()

# The tests of the school's server run against a throwaway PostgreSQL 15 cluster that
# pg_virtualenv makes for the run (and removes afterwards), as root or as a user.
# As root it always names the cluster 15/regress and refuses to start while its folder is there;
# a run that was killed leaves its cluster behind (stopped, with pg_virtualenv's own mark, or an
# empty folder when it was stopped while removing it), so that one is removed first. A cluster
# without the mark, or a running one, is somebody's and stays.
clear_left_cluster() {
  [ "$(id -u)" = 0 ] || return 0
  local conf=/etc/postgresql/15/regress
  [ -d "$conf" ] || return 0
  [ -f "$conf/.by_pg_virtualenv" ] || [ -z "$(ls -A "$conf")" ] || return 0
  pg_ctlcluster 15 regress status >/dev/null 2>&1 && return 0
  echo "Removing the throwaway cluster 15/regress that an interrupted run left behind"
  rm -f "$conf/.by_pg_virtualenv"
  if [ -f "$conf/postgresql.conf" ]; then
    pg_dropcluster 15 regress
  fi
  rmdir "$conf" 2>/dev/null || true
}

run_suite() {
  local dir="$1"; shift
  cmake -S "$here" -B "$dir" "$@"
  cmake --build "$dir" -j"$jobs"
  clear_left_cluster
  pg_virtualenv -v 15 xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
    ctest --test-dir "$dir" --output-on-failure -j"$jobs" --timeout 600 "${skip[@]}"
}

run_suite "$here/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo
[ "$full" -eq 1 ] || exit 0

ASAN_OPTIONS="detect_leaks=0" UBSAN_OPTIONS="print_stacktrace=1" \
  run_suite "$here/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DPOMMAVEL_SANITIZE=ON

# Fuzzing of the settings reader (60 s) and the leak check on the sanitizer build.
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash "$here/tests/reliability.sh" "$here/build-sanitize" 60
