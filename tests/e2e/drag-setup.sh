#!/usr/bin/env bash
# With Autosetup OFF the learner drags both numbers from the question line into the grid with
# the real mouse; a number dropped onto the other goes back; a valid set-up shows the start
# button, whose click starts the work.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

INK=(30 30 30)
START_BLUE=(58 62 158)
ACTIVE_FRAME=(30 30 100)
# "23 x 45" in the question line: 23 from x 15, 45 from about x 112, both about y 10 to 50.
FIRST=(40 30)
SECOND=(138 30)
# Grid columns are 50 wide up to x 671, rows 50 high from y 100: column 9, rows 0 and 1.
ROW0=(646 125)
ROW1=(646 175)

write_settings "Autosetup:OFF"
start_program
grep -qx "Autosetup:OFF" "$E2E_RUN/resources/settings.txt" || fail "Autosetup:OFF was not read"
[ "$(wc -l < "$E2E_RUN/resources/settings.txt")" -eq 9 ] || fail "the settings file was not rewritten"
# Written before the coach, the file reads Coach OFF and is saved so.
grep -qx "Coach:OFF" "$E2E_RUN/resources/settings.txt" || fail "a file without a Coach line did not read OFF"

click "${CREATE_QUESTION[@]}"
type_digits 23
press_key Return
type_digits 45
press_key Return
settle
screenshot header
[ "$(count_colour "$(shot header)" 371 100 300 100 "${INK[@]}" 20)" -lt 20 ] ||
  fail "the numbers were placed without Autosetup"

note "drag 23 into row 1"
drag "${FIRST[@]}" "${ROW1[@]}"
settle
screenshot first
row1=$(count_colour "$(shot first)" 521 150 150 50 "${INK[@]}" 20)
[ "$row1" -gt 100 ] || fail "23 is not in row 1 ($row1 ink pixels)"

note "dropping 45 onto 23 sends it back"
drag "${SECOND[@]}" "${ROW1[@]}"
settle
screenshot back
row0=$(count_colour "$(shot back)" 521 100 150 50 "${INK[@]}" 20)
[ "$row0" -lt 20 ] || fail "something stands in row 0 ($row0 ink pixels)"
header45=$(count_colour "$(shot back)" 100 0 120 70 "${INK[@]}" 20)
[ "$header45" -gt 100 ] || fail "45 is not back in the question line in ink ($header45 pixels)"
[ "$(count_colour "$(shot back)" 371 200 300 100 "${START_BLUE[@]}" 25)" -lt 100 ] ||
  fail "a start button without a valid set-up"

note "drag 45 into row 0"
drag "${SECOND[@]}" "${ROW0[@]}"
settle
screenshot valid
row0=$(count_colour "$(shot valid)" 521 100 150 50 "${INK[@]}" 20)
[ "$row0" -gt 100 ] || fail "45 is not in row 0 ($row0 ink pixels)"
start=$(count_colour "$(shot valid)" 371 200 350 100 "${START_BLUE[@]}" 25)
[ "$start" -gt 500 ] || fail "no start button for the valid set-up ($start pixels)"

note "the start button starts the work"
# The button stands below the lower number's units column, 10 pixels under the product line.
click 600 233
settle
screenshot working
for x in 625 635 645; do
  [ "$(count_colour "$(shot working)" $x 206 1 1 "${ACTIVE_FRAME[@]}" 15)" -eq 1 ] ||
    fail "no answer box at the units column of row 2 (at $x, 206: $(pixel "$(shot working)" $x 206))"
done

click "${EXIT[@]}"
wait_exit 3
[ "$E2E_STATUS" -eq 0 ] || fail "exit status $E2E_STATUS"
echo "PASS"
