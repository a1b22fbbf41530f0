#!/usr/bin/env bash
# Instant input acts: clicks whose press and release come a few milliseconds apart (tap-to-
# click) on the menu and the settings panel, a question typed and worked with instant key taps,
# and an instant click on Exit.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

HIGHLIGHT_TOGGLE=(810 510)
settings_file="$E2E_RUN/resources/settings.txt"

start_program

note "20 instant clicks in a row each act"
screenshot before
quick_click "${SETTINGS[@]}"
settle 0.3
screenshot panel
changed=$(differing "$(shot before)" "$(shot panel)" 750 215 240 420)
[ "$changed" -gt 20000 ] || fail "click 1 on Settings did not show the panel ($changed pixels)"
expected=ON
for click in $(seq 2 9); do
  if [ "$expected" = ON ]; then expected=OFF; else expected=ON; fi
  quick_click "${HIGHLIGHT_TOGGLE[@]}"
  grep -qx "Highlight:$expected" "$settings_file" ||
    fail "click $click on the Highlight toggle did not make it $expected"
done
quick_click "${SETTINGS[@]}"
settle 0.3
screenshot hidden
left=$(differing "$(shot before)" "$(shot hidden)" 750 215 240 420)
[ "$left" -lt 500 ] || fail "click 10 on Settings did not hide the panel ($left pixels differ)"
previous=hidden
for click in $(seq 11 20); do
  quick_click "${NEW_QUESTION[@]}"
  settle 0.3
  screenshot "new-$click"
  moved=$(differing "$(shot "$previous")" "$(shot "new-$click")" 0 0 740 70)
  [ "$moved" -gt 50 ] || fail "click $click on New Question made no new question"
  previous="new-$click"
done

note "after sitting still for a while, the first instant click acts at once"
# The program sleeps once nothing moves; the click must wake it, not wait for a frame of its own.
quick_click "${SETTINGS[@]}"
for expected in OFF ON; do
  settle 2
  quick_click "${HIGHLIGHT_TOGGLE[@]}"
  grep -qx "Highlight:$expected" "$settings_file" ||
    fail "the click after a still spell did not make the Highlight toggle $expected"
done
quick_click "${SETTINGS[@]}"

note "a question typed and worked with instant taps"
quick_click "${CREATE_QUESTION[@]}"
work_23_by_45
settle
screenshot finished
expect_worked_without_mistake finished

note "an instant click on Exit"
quick_click "${EXIT[@]}"
wait_exit 3
[ "$E2E_STATUS" -eq 0 ] || fail "exit status $E2E_STATUS"
echo "PASS"
