#!/usr/bin/env bash
# The program worked with the keyboard alone. A question is typed and worked to "Well done!",
# Return brings the next; F10 reaches the menu bar, Return opens Settings with the keys on it,
# a row is changed by keys and Escape closes the panel. A second learner is added on the
# learners' page by keys (F3 opens it); at the next start the page asks who is practising, and
# the arrows and Return choose the other learner.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
command -v sqlite3 >/dev/null || fail "sqlite3 is missing"

db="$E2E_RUN/resources/progress.db"
settings_file="$E2E_RUN/resources/settings.txt"
sql() { sqlite3 -batch "$db" "$@"; }
RING=(20 110 230)

note "a question typed and worked by keys to Well done!"
start_program
screenshot start
# F10, one to the right: Create Question.
tap_key F10 Right Return
work_23_by_45
settle
screenshot finished
expect_worked_without_mistake finished

note "Return after Well done! brings the next question"
tap_key Return
settle
screenshot next
moved=$(differing "$(shot finished)" "$(shot next)" 0 0 740 70)
[ "$moved" -gt 50 ] || fail "Return after Well done! made no new question ($moved pixels)"
result=$(count_colour "$(shot next)" 0 0 740 70 150 50 150 30)
[ "$result" -lt 300 ] || fail "the finished product is still in the question line"

note "F10, Settings by Return, a row changed by keys, Escape closes"
tap_key F10 Right Right Right Return
settle
screenshot panel
changed=$(differing "$(shot next)" "$(shot panel)" 750 215 240 470)
[ "$changed" -gt 20000 ] || fail "Return on Settings did not open the panel ($changed pixels)"
[ "$(count_colour "$(shot panel)" 750 215 260 500 "${RING[@]}" 0)" -gt 500 ] ||
  fail "no focus ring on the panel opened by a key"
before="$(grep '^Highlight:' "$settings_file")"
# The difficulty list, then Setup, Direction, Zeroes, Highlight.
tap_key Down Down Down Down space
settle
after="$(grep '^Highlight:' "$settings_file")"
[ "$before" != "$after" ] || fail "Space on the Highlight row did not change it ($after)"
tap_key Escape
settle
screenshot closed
left=$(differing "$(shot next)" "$(shot closed)" 750 215 240 420)
[ "$left" -lt 500 ] || fail "Escape did not close the panel ($left pixels differ)"

note "a second learner added by keys on the learners' page"
tap_key F3
settle
screenshot picker
[ "$(count_colour "$(shot picker)" 0 0 1024 768 200 200 200 0)" -eq 0 ] ||
  fail "the learners' page did not open"
# F3 shows the ring on the learner at once; Tab past its Rename and Language to the bottom row:
# Add a learner.
tap_key Tab Tab Tab Return
settle
xdotool type --delay 80 "Ben"
tap_key Return
settle
[ "$(sql "SELECT name FROM learners WHERE id = 2")" = "Ben" ] ||
  fail "the learner typed by keys is not in the record: $(sql "SELECT id, name FROM learners")"
tap_key Escape
settle
screenshot back
[ "$(count_colour "$(shot back)" 0 0 1024 768 200 200 200 0)" -gt 0 ] ||
  fail "Escape did not close the learners' page"
tap_key F10 Left Return
wait_exit 10
[ "$E2E_STATUS" -eq 0 ] || fail "exit status $E2E_STATUS"

note "the next start asks who is practising: Right and Return choose the other learner"
start_program
screenshot who
[ "$(count_colour "$(shot who)" 0 0 1024 768 200 200 200 0)" -eq 0 ] ||
  fail "the learners' page did not come up with two learners"
# The ring stands round the learner chosen last, the first tile.
[ "$(count_colour "$(shot who)" 20 88 334 102 "${RING[@]}" 0)" -gt 1000 ] ||
  fail "no ring round the learner chosen last"
tap_key Right Return
settle
screenshot chosen
[ "$(count_colour "$(shot chosen)" 0 0 1024 768 200 200 200 0)" -gt 0 ] ||
  fail "Return did not choose a learner"
[ "$(sql "SELECT id FROM learners ORDER BY last_used_at DESC LIMIT 1")" = "2" ] ||
  fail "the other learner was not chosen: $(sql "SELECT id, last_used_at FROM learners")"

tap_key F10 Left Return
wait_exit 10
[ "$E2E_STATUS" -eq 0 ] || fail "exit status $E2E_STATUS"
echo "PASS"
