#!/usr/bin/env bash
# Processor time the program takes while it sits on its set-up screen, beside a bare SFML
# window of the same size and frame rate, both running over the same seconds. Reads user plus
# system time from /proc/PID/stat before and after the interval.
#
# Usage (under an X server):
#   xvfb-run -a -s "-screen 0 1280x1024x24" tests/bench/idle-cpu.sh BUILD_DIR [SECONDS]
set -euo pipefail

build="$(cd "${1:?usage: idle-cpu.sh BUILD_DIR [SECONDS]}" && pwd)"
# A program that sleeps while still uses only a few clock ticks (10 ms each) in ten seconds, so
# the default interval is long enough for the ratio to mean something.
seconds="${2:-30}"
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
bare="$build/tests/bench/pommavel_bare_window"
program="$build/pommavel"
for f in "$bare" "$program"; do
  [ -x "$f" ] || { echo "missing $f (build the bench targets first)" >&2; exit 1; }
done
[ -n "${DISPLAY:-}" ] || { echo "no X display: run inside xvfb-run" >&2; exit 1; }
command -v xdotool >/dev/null || { echo "xdotool is missing" >&2; exit 1; }
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"

work="$(mktemp -d "${TMPDIR:-/tmp}/pommavel-idle-XXXXXX")"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/resources"
for sub in images fonts sounds; do ln -s "$source_dir/resources/$sub" "$work/resources/$sub"; done
ln -s "$source_dir/Help" "$work/Help"

# One window after the other: without a window manager, SFML waits at window creation until
# its window is reported visible, and a window that another one covers from the moment it
# appears may never be, which leaves that program spinning before its first frame.
(cd "$work" && exec "$program") & program_pid=$!
pids+=("$program_pid")
timeout 30 xdotool search --sync --name "Tallowick - Pommavel" >/dev/null
sleep 1
"$bare" & bare_pid=$!
pids+=("$bare_pid")
timeout 30 xdotool search --sync --name "Pommavel bare window" >/dev/null
# A moment to settle before counting.
sleep 2

# utime + stime in clock ticks (fields 14 and 15; the name in brackets may hold spaces).
ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }

p0="$(ticks "$program_pid")"; b0="$(ticks "$bare_pid")"
sleep "$seconds"
p1="$(ticks "$program_pid")"; b1="$(ticks "$bare_pid")"
hz="$(getconf CLK_TCK)"

awk -v p=$((p1 - p0)) -v b=$((b1 - b0)) -v hz="$hz" -v s="$seconds" 'BEGIN {
  printf "over %d s: Pommavel %.2f s of CPU (%.2f%%, %d ticks), bare window %.2f s (%.2f%%)", s,
    p / hz, 100 * p / hz / s, p, b / hz, 100 * b / hz / s
  if (b > 0) printf ", ratio %.2f\n", p / b; else printf "\n"
}'
