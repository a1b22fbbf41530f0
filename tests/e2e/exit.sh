#!/usr/bin/env bash
# The Exit button ends the program promptly with status 0; a press on Exit that is released
# elsewhere does not.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

start_program

note "press on Exit, release elsewhere"
xdotool mousemove --window "$E2E_WINDOW" "${EXIT[@]}"
sleep 0.1
xdotool mousedown 1
sleep "$E2E_HOLD"
xdotool mousemove --window "$E2E_WINDOW" 400 600
sleep 0.1
xdotool mouseup 1
settle
running || fail "the program ended although the release was not on Exit"

note "click on Exit"
click "${EXIT[@]}"
wait_exit 3
[ "$E2E_STATUS" -eq 0 ] || fail "exit status $E2E_STATUS"
echo "PASS"
