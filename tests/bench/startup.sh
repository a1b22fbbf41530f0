#!/usr/bin/env bash
# Time from starting the program to its first displayed frame, beside the same for a bare SFML
# window of the same size, alternating the two several times in one run; prints both medians
# and their ratio. A frame counts as displayed when the window's pixel (5, 5) shows the clear
# colour (200, 200, 200): both programs clear to it and the program draws nothing there.
#
# Usage (under an X server):
#   xvfb-run -a -s "-screen 0 1280x1024x24" tests/bench/startup.sh BUILD_DIR [RUNS]
set -euo pipefail

build="$(cd "${1:?usage: startup.sh BUILD_DIR [RUNS]}" && pwd)"
runs="${2:-9}"
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
probe="$build/tests/bench/pommavel_first_frame"
bare="$build/tests/bench/pommavel_bare_window"
program="$build/pommavel"
for f in "$probe" "$bare" "$program"; do
  [ -x "$f" ] || { echo "missing $f (build the bench targets first)" >&2; exit 1; }
done
[ -n "${DISPLAY:-}" ] || { echo "no X display: run inside xvfb-run" >&2; exit 1; }
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"

# The program runs in a fresh working directory of its own, as a learner's copy would.
work="$(mktemp -d "${TMPDIR:-/tmp}/pommavel-startup-XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/resources"
for sub in images fonts sounds; do ln -s "$source_dir/resources/$sub" "$work/resources/$sub"; done
ln -s "$source_dir/Help" "$work/Help"

median() { sort -n | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }

bare_times=()
program_times=()
for ((i = 0; i < runs; i++)); do
  bare_times+=("$("$probe" "Pommavel bare window" 5 5 200 200 200 20 -- "$bare")")
  rm -f "$work/resources/settings.txt"
  program_times+=("$(cd "$work" && "$probe" "Tallowick - Pommavel" 5 5 200 200 200 20 -- "$program")")
done

bare_ms="$(printf '%s\n' "${bare_times[@]}" | median)"
program_ms="$(printf '%s\n' "${program_times[@]}" | median)"
echo "bare window, first frame (ms): ${bare_times[*]}"
echo "Pommavel,    first frame (ms): ${program_times[*]}"
awk -v b="$bare_ms" -v p="$program_ms" \
  'BEGIN {printf "median: bare %.1f ms, Pommavel %.1f ms, ratio %.2f\n", b, p, p / b}'
