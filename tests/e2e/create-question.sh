#!/usr/bin/env bash
# A whole question through the real window: Create Question, type 23 and 45, let the automatic
# set-up place them, and work the column method step by step to 1035.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

PURPLE=(150 50 150) # the sum and the result

start_program

note "type the question"
click "${CREATE_QUESTION[@]}"
type_digits 23
press_key Return # to the second field
type_digits 45
press_key Return # accept: the worksheet is built and set up
settle
screenshot question
[ "$(count_colour "$(shot question)" 0 0 740 70 "${PURPLE[@]}" 30)" -eq 0 ] ||
  fail "a result is shown before the work"

note "work 45 x 23"
press_key Return # start the work
# Each step as it is read, tens first: a brand-new start has Input hint on, so the box starts on
# the carry cell when the step has two digits. The shift zero of the second row is written by
# itself.
for step in 15 13 10 9 5 3 10; do
  type_digits "$step"
  press_key Return
done
settle
screenshot finished

expect_worked_without_mistake finished
sum=$(count_colour "$(shot finished)" 371 250 300 200 "${PURPLE[@]}" 30)
[ "$sum" -gt 300 ] || fail "no sum in the grid ($sum pixels)"

click "${EXIT[@]}"
wait_exit 3
[ "$E2E_STATUS" -eq 0 ] || fail "exit status $E2E_STATUS"
echo "PASS"
