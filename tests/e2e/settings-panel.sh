#!/usr/bin/env bash
# The settings panel through real clicks: shown and hidden by the Settings button, every change
# saved to resources/settings.txt at once (Hints, the last row, too), Direction fixed while a
# question is being worked, the difficulty chosen from the list, and no reaction while hidden.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

SETUP_TOGGLE=(810 360)
DIRECTION_TOGGLE=(810 410)
INPUT_HINT_TOGGLE=(810 610)
HINTS_TOGGLE=(810 660)
COACH_TOGGLE=(810 710)
DIFFICULTY_BOX=(800 305)
ADVANCED_ROW=(800 425) # rows of 30 pixels below the box: Beginner at 320, ..., Advanced at 410

settings_file="$E2E_RUN/resources/settings.txt"
expect_setting() {
  grep -qx "$1" "$settings_file" || fail "expected '$1' in the settings file: $(tr '\n' ' ' < "$settings_file")"
}

# The defaults as an earlier start wrote them: a brand-new start would show the first question's
# guide in the panel's place, which Hints OFF later takes away.
write_settings Difficulty:BEGINNER Autosetup:ON Direction:RTOL Autozeroes:ON Highlight:ON \
  Crosscarry:ON Inputhint:OFF Hints:ON Coach:ON
start_program
expect_setting "Difficulty:BEGINNER"
expect_setting "Autosetup:ON"
expect_setting "Hints:ON"
expect_setting "Coach:ON"

note "the Settings button shows the panel"
screenshot hidden
click "${SETTINGS[@]}"
screenshot shown
changed=$(differing "$(shot hidden)" "$(shot shown)" 750 215 240 470)
[ "$changed" -gt 20000 ] || fail "the panel did not appear ($changed pixels changed)"
# The panel's background reaches below its last row, the Hints switch, which is on.
face=$(count_colour "$(shot shown)" 975 688 15 6 225 225 229 8)
[ "$face" -eq 90 ] || fail "the panel's background does not reach below the Hints row ($face)"
blue=$(count_colour "$(shot shown)" 760 635 100 50 60 64 165 25)
[ "$blue" -gt 1000 ] || fail "the Hints switch does not show ON ($blue blue pixels)"

note "toggles save at once"
click "${SETUP_TOGGLE[@]}"
expect_setting "Autosetup:OFF"
click "${SETUP_TOGGLE[@]}"
expect_setting "Autosetup:ON"
click "${INPUT_HINT_TOGGLE[@]}"
expect_setting "Inputhint:ON"
click "${HINTS_TOGGLE[@]}"
expect_setting "Hints:OFF"
expect_setting "Inputhint:ON"
screenshot hints-off
blue=$(count_colour "$(shot hints-off)" 760 635 100 50 60 64 165 25)
[ "$blue" -lt 100 ] || fail "the Hints switch still shows ON ($blue blue pixels)"
blue=$(count_colour "$(shot hints-off)" 760 685 100 50 60 64 165 25)
[ "$blue" -gt 1000 ] || fail "the Coach switch does not show ON ($blue blue pixels)"
click "${COACH_TOGGLE[@]}"
expect_setting "Coach:OFF"
click "${COACH_TOGGLE[@]}"
expect_setting "Coach:ON"

note "Direction changes only before the work starts"
click "${DIRECTION_TOGGLE[@]}"
expect_setting "Direction:LTOR"
press_key Return # start the work on the placed question
click "${DIRECTION_TOGGLE[@]}"
expect_setting "Direction:LTOR"
click "${DIRECTION_TOGGLE[@]}"
expect_setting "Direction:LTOR"
click "${RESTART_QUESTION[@]}"
click "${DIRECTION_TOGGLE[@]}"
expect_setting "Direction:RTOL"

note "difficulty from the list"
click "${DIFFICULTY_BOX[@]}"
click "${ADVANCED_ROW[@]}"
expect_setting "Difficulty:ADVANCED"

note "hidden, the panel takes no clicks"
click "${SETTINGS[@]}"
before="$(cat "$settings_file")"
click "${SETUP_TOGGLE[@]}"
click "${INPUT_HINT_TOGGLE[@]}"
click "${HINTS_TOGGLE[@]}"
[ "$(cat "$settings_file")" = "$before" ] || fail "a hidden toggle changed the settings"
screenshot hidden-again
left=$(differing "$(shot hidden)" "$(shot hidden-again)" 750 215 240 470)
[ "$left" -lt 500 ] || fail "the panel is still drawn ($left pixels differ)"

click "${EXIT[@]}"
wait_exit 3
[ "$E2E_STATUS" -eq 0 ] || fail "exit status $E2E_STATUS"
expect_setting "Autosetup:ON"
expect_setting "Inputhint:ON"
expect_setting "Hints:OFF"
[ "$(wc -l < "$settings_file")" -eq 9 ] || fail "the settings file is not nine lines"
echo "PASS"
