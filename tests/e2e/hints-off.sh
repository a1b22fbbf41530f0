#!/usr/bin/env bash
# The hint card adds to the window and changes nothing else: the same seeded question with Hints
# ON and OFF looks the same in the worksheet and the free column until a mistake; with Hints OFF
# two wrong tries at a step show nothing.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
command -v faketime >/dev/null || fail "faketime is missing"

BACKGROUND=(200 200 200)
HINT_AREA=(750 340 260 320)

# Starts the program with the calendar clock standing still, so both runs get the same question
# (see seeded-question.sh), and with the given Hints line.
run_with() {
  write_settings Difficulty:NOVICE Autosetup:ON Direction:RTOL Autozeroes:ON Highlight:ON \
    Crosscarry:ON Inputhint:OFF "Hints:$1"
  start_program env FAKETIME_DONT_FAKE_MONOTONIC=1 \
    ASAN_OPTIONS="verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}" \
    faketime -f "2024-05-01 10:00:00"
  xdotool mousemove --window "$E2E_WINDOW" 300 600 # away from everything that reacts to hover
  settle
  screenshot "set-up-$1"
  tap_key Return
  settle
  screenshot "working-$1"
}

run_with ON
quick_click "${EXIT[@]}"
wait_exit 5
[ "$E2E_STATUS" -eq 0 ] || fail "exit status $E2E_STATUS"

run_with OFF
for stage in set-up working; do
  sheet=$(differing "$(shot "$stage-ON")" "$(shot "$stage-OFF")" 0 0 740 665)
  column=$(differing "$(shot "$stage-ON")" "$(shot "$stage-OFF")" 750 205 260 460)
  [ "$sheet" -eq 0 ] && [ "$column" -eq 0 ] ||
    fail "$stage: Hints ON and OFF differ ($sheet pixels of the worksheet, $column of the column)"
done

note "Hints OFF: two wrong tries show nothing"
for try in 1 2; do
  tap_digits 0
  tap_key Return
done
settle
screenshot wrong-OFF
red=$(count_colour "$(shot wrong-OFF)" 15 80 712 583 250 50 50 30)
[ "$red" -gt 0 ] || fail "the wrong tries were not marked red"
rest=$(count_colour "$(shot wrong-OFF)" "${HINT_AREA[@]}" "${BACKGROUND[@]}" 0)
[ "$rest" -eq $((260 * 320)) ] || fail "something is drawn where the hint card would be"

quick_click "${EXIT[@]}"
wait_exit 5
[ "$E2E_STATUS" -eq 0 ] || fail "exit status $E2E_STATUS"
echo "PASS"
