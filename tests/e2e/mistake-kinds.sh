#!/usr/bin/env bash
# The diagnosis in the real window: 38 x 29 typed and worked with three slips children are known
# to make (a digit of another step, the carry added before multiplying, a column multiplied in
# the sum), each tried once and then put right; the record keeps each slip under its own name.
# A carry typed where none belongs and left in its cell at the next try is kept as a left-over
# digit, which is no mistake of the question.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
command -v sqlite3 >/dev/null || fail "sqlite3 is missing"

record="$E2E_RUN/resources/progress.db"

start_program

note "type the question: 38 above 29"
quick_click "${CREATE_QUESTION[@]}"
tap_digits 29
tap_key Return
tap_digits 38
tap_key Return Return
settle

# wrong_try TYPED RIGHT: one wrong Return, erased digit by digit, then the right one (as read,
# tens first: a brand-new start has Input hint on, so a two-digit step starts on the carry).
wrong_try() {
  local i
  tap_digits "$1"
  tap_key Return
  settle 0.3
  for ((i = 0; i < ${#1}; i++)); do tap_key BackSpace; done
  tap_digits "$2"
  tap_key Return
}

note "the row for the 9: 8 x 9 = 72, then 3 x 9 + 7 = 34 worked as 3 x 2 + 7 = 13"
tap_digits 72
tap_key Return
tap_digits 13
tap_key Return
settle
screenshot wrong-digit
tap_key BackSpace BackSpace
tap_digits 34
tap_key Return

note "the row for the 2: 8 x 2 = 16, then 3 x 2 + 1 = 7 worked as (3 + 1) x 2 = 8"
tap_digits 16
tap_key Return
wrong_try 8 7

note "the sum 342 + 760: 2 typed as 12, then the 2 typed with the 1 left, then cleared"
tap_digits 21
tap_key Return
tap_digits 2
tap_key Return
settle
screenshot leftover
tap_key Left Delete Return

note "then 4 + 6 = 10 worked as 4 x 6 = 24, then 11"
wrong_try 24 10
tap_digits 11
tap_key Return
settle 1
screenshot finished

note "the record names each slip"
rows=$(sqlite3 "$record" "SELECT first, second, product, mistakes, outcome FROM questions")
[ "$rows" = "29|38|1102|4|finished" ] || fail "question rows: $rows"
slips=$(sqlite3 "$record" "SELECT upper_digit, lower_digit, carry_in, typed, mistake FROM steps WHERE correct = 0 ORDER BY id")
expected="3|9|7|13|wrong_digit
3|2|1|8|carry_before_multiply
||0|12|carry_wrong
||0|12|leftover_digit
||0|24|multiplied_in_sum"
[ "$slips" = "$expected" ] || fail "wrong steps (upper, lower, carry in, typed, mistake): $slips"

quick_click "${EXIT[@]}"
wait_exit 5
[ "$E2E_STATUS" -eq 0 ] || fail "exit status $E2E_STATUS"
echo "PASS"
