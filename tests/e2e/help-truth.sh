#!/usr/bin/env bash
# The help's typing instructions, tried in the real window with real keys: each key sequence the
# help gives for a step is taken as right at the first try, and the worked example's numbers
# stand where the help says. What the program made of each key is read back from its record.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

record="$E2E_RUN/resources/progress.db"

# ask_question A B: types the question A x B with Create Question and starts it (Setup on).
ask_question() {
  quick_click "${CREATE_QUESTION[@]}"
  settle 0.3
  tap_digits "$1"
  tap_key Return
  tap_digits "$2"
  tap_key Return
  settle 0.3
  tap_key Return
  settle 0.3
}

# steps_of N: the steps of the Nth finished question of the record as "phase upper x lower: typed
# right" lines ("add: typed right" in the sum; right is 1 for a step taken at the first try), and
# its outcome and product last.
steps_of() {
  python3 - "$record" "$1" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1], timeout=10)
qid, outcome, product = db.execute(
    "SELECT id, outcome, product FROM questions WHERE outcome = 'finished' ORDER BY id"
    " LIMIT 1 OFFSET ?", (int(sys.argv[2]) - 1,)).fetchone()
for phase, upper, lower, typed, right in db.execute(
        "SELECT phase, upper_digit, lower_digit, typed, correct FROM steps"
        " WHERE question_id = ? ORDER BY id", (qid,)):
    print(f"{phase} {upper}x{lower}: {typed} {right}" if upper is not None else f"{phase}: {typed} {right}")
print(outcome, product)
PY
}

# expect_steps N EXPECTED WHAT: the Nth question's steps are EXPECTED (lines as steps_of).
expect_steps() {
  local actual
  actual="$(steps_of "$1")"
  [ "$actual" = "$2" ] || fail "$3: the record holds
$actual
instead of
$2"
}

# Everything as at a first start but Input hint off and the coach off, so the questions are the
# ones typed and the box starts on the units cell.
write_settings Difficulty:BEGINNER Autosetup:ON Direction:RTOL Autozeroes:ON Highlight:ON \
  Crosscarry:ON Inputhint:OFF Hints:ON Coach:OFF
start_program
xdotool mousemove --window "$E2E_WINDOW" 300 600

note "22 x 9 as the help types it: units first, the carry after it, Return"
ask_question 22 9
tap_key 8 1 Return 9 1 Return
settle 1
screenshot plain
expect_worked_without_mistake plain

note "BackSpace takes away the digit typed last; Left and Delete empty the carry cell"
ask_question 22 9
tap_key 8 7 BackSpace 1 Return
tap_key 9 1 Left Delete 1 Return
settle 1

note "Tab, Space and the arrows move the dark frame between the cells"
ask_question 22 9
tap_key Tab 1 8 Return
tap_key space 1 Down Up 9 Return
settle 1

note "the worked example: 45 above 23, the rows 135 and 900, the sum 1035"
ask_question 23 45
tap_key 5 1 Return 3 1 Return 0 1 Return 9 Return 5 Return 3 Return 0 1 Return
settle 1
screenshot example
expect_worked_without_mistake example
click "${EXIT[@]}"
wait_exit 10
[ "$E2E_STATUS" -eq 0 ] || fail "exit status $E2E_STATUS"

row198="multiply 2x9: 18 1
multiply 2x9: 19 1
finished 198"
expect_steps 1 "$row198" "22 x 9 typed as the help says"
expect_steps 2 "$row198" "BackSpace, Left and Delete as the help says"
expect_steps 3 "$row198" "Tab, Space and the arrows as the help says"
expect_steps 4 "multiply 5x3: 15 1
multiply 4x3: 13 1
multiply 5x2: 10 1
multiply 4x2: 9 1
add: 5 1
add: 3 1
add: 10 1
finished 1035" "the worked example"

note "with Input hint on the answer goes in as it is read, tens first"
write_settings Difficulty:BEGINNER Autosetup:ON Direction:RTOL Autozeroes:ON Highlight:ON \
  Crosscarry:ON Inputhint:ON Hints:ON Coach:OFF
start_program
ask_question 22 9
tap_key 1 8 Return 1 9 Return
settle 1
screenshot tens-first
expect_worked_without_mistake tens-first
click "${EXIT[@]}"
wait_exit 10
expect_steps 5 "$row198" "tens first with Input hint on"
echo "PASS"
