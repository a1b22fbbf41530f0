#!/usr/bin/env bash
# Two learners on one computer. A first start lays the record out with one learner and shows
# no picker; a second learner with settings of their own and questions of their own is then
# written into the record with plain SQL (the record's public layout). At the next start the
# page "Who is practising?" shows both; choosing the second shows their figures on the score
# card and writes their settings into the settings file, and choosing the first again brings
# the first one's back. A learner is added by typing a name with letters beyond ASCII, then
# removed after the question, Yes held down for two seconds as no grown-ups' PIN is set.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
command -v sqlite3 >/dev/null || fail "sqlite3 is missing"

db="$E2E_RUN/resources/progress.db"
sql() { sqlite3 -batch "$db" "$@"; }
first_lines=(Difficulty:BEGINNER Autosetup:ON Direction:RTOL Autozeroes:ON Highlight:ON
  Crosscarry:ON Inputhint:OFF Hints:ON Coach:OFF)
second_text=$'Difficulty:EXPERT\nAutosetup:OFF\nDirection:LTOR\nAutozeroes:OFF\nHighlight:OFF\nCrosscarry:ON\nInputhint:ON\nHints:OFF\nCoach:OFF\n'
write_settings "${first_lines[@]}"

# Places on the page and on the score card (window coordinates at 1024 x 768).
FIRST_LEARNER=(187 139)
SECOND_LEARNER=(517 139)
THIRD_REMOVE=(867 198)
ADD_LEARNER=(187 700)
YES=(417 475)
NO=(617 475)
NAME_TAG=(985 220)
RED=(201 68 62)   # learner 1's colour
TEAL=(0 122 122)  # learner 2's colour
GOLD=(255 209 71)

# learner_colour FILE SLOT-X COLOUR...: pixels of the learner's colour in the slot's button.
slot_colour() { count_colour "$1" $(($2 - 150)) 104 300 70 "$3" "$4" "$5" 8; }
# gold_in_star FILE INDEX: gold pixels in the score card's star cell INDEX.
gold_in_star() { count_colour "$1" $((762 + 27 * $2)) 258 24 24 "${GOLD[@]}" 40; }

note "first start: one learner, chosen at once"
start_program
screenshot one-learner
[ "$(slot_colour "$(shot one-learner)" "${FIRST_LEARNER[0]}" "${RED[@]}")" -lt 200 ] ||
  fail "a picker showed for a single learner"
[ "$(count_colour "$(shot one-learner)" 880 209 120 22 "${RED[@]}" 8)" -gt 200 ] ||
  fail "no name on the score card"
quick_click "${EXIT[@]}"
wait_exit 10
[ "$E2E_STATUS" -eq 0 ] || fail "exit status $E2E_STATUS"
[ "$(sql "PRAGMA user_version")" = "6" ] || fail "the record is not of layout 6"
sql "SELECT settings FROM learners WHERE id = 1" | grep -q '^Difficulty:BEGINNER$' ||
  fail "learner 1's settings were not kept in the record"

note "a second learner with their own settings and three questions today; one for the first"
now=$(date -u +%Y-%m-%dT%H:%M:%S.000Z)
sql <<SQL
INSERT INTO learners (id, name, created_at, settings)
  VALUES (2, 'Zo$(printf '\xc3\xab')', '$now', '$second_text');
INSERT INTO questions (started_at, finished_at, first, second, source, direction, autozeroes,
  highlight, crosscarry, inputhint, hints, product, outcome, learner_id)
  VALUES ('$now', '$now', 12, 3, 'BEGINNER', 'RTOL', 1, 1, 1, 0, 1, 36, 'finished', 2),
         ('$now', '$now', 21, 4, 'BEGINNER', 'RTOL', 1, 1, 1, 0, 1, 84, 'finished', 2),
         ('$now', '$now', 32, 3, 'BEGINNER', 'RTOL', 1, 1, 1, 0, 1, 96, 'finished', 2),
         ('$now', '$now', 11, 2, 'BEGINNER', 'RTOL', 1, 1, 1, 0, 1, 22, 'finished', 1);
SQL

note "second start: the picker shows both learners"
start_program
screenshot picker
[ "$(slot_colour "$(shot picker)" "${FIRST_LEARNER[0]}" "${RED[@]}")" -gt 10000 ] ||
  fail "learner 1's button is not on the page"
[ "$(slot_colour "$(shot picker)" "${SECOND_LEARNER[0]}" "${TEAL[@]}")" -gt 10000 ] ||
  fail "learner 2's button is not on the page"
[ "$(count_colour "$(shot picker)" 0 0 1024 768 200 200 200 0)" -eq 0 ] ||
  fail "the page does not cover the window"

note "choosing the second learner: their figures and their settings"
click "${SECOND_LEARNER[@]}"
settle
screenshot second
[ "$(slot_colour "$(shot second)" "${SECOND_LEARNER[0]}" "${TEAL[@]}")" -lt 200 ] ||
  fail "the page stayed after the choice"
[ "$(count_colour "$(shot second)" 880 209 120 22 "${TEAL[@]}" 8)" -gt 200 ] ||
  fail "learner 2's name is not on the score card"
for star in 0 1 2; do
  [ "$(gold_in_star "$(shot second)" $star)" -gt 50 ] || fail "learner 2's star $star is missing"
done
[ "$(gold_in_star "$(shot second)" 3)" -lt 10 ] || fail "a fourth star: the learners' figures mix"
[ "$(cat "$E2E_RUN/resources/settings.txt")" = "${second_text%$'\n'}" ] ||
  fail "the settings file is not learner 2's: $(cat "$E2E_RUN/resources/settings.txt")"
sql "SELECT settings FROM learners WHERE id = 1" | grep -q '^Difficulty:BEGINNER$' ||
  fail "learner 1's settings changed in the record"

note "the name on the card opens the page again; the first learner comes back with their own"
click "${NAME_TAG[@]}"
settle
screenshot picker-again
[ "$(slot_colour "$(shot picker-again)" "${FIRST_LEARNER[0]}" "${RED[@]}")" -gt 10000 ] ||
  fail "the name did not open the page"
click "${FIRST_LEARNER[@]}"
settle
screenshot first
[ "$(gold_in_star "$(shot first)" 0)" -gt 50 ] || fail "learner 1's star is missing"
[ "$(gold_in_star "$(shot first)" 1)" -lt 10 ] || fail "learner 1 shows learner 2's stars"
[ "$(cat "$E2E_RUN/resources/settings.txt")" = "$(printf '%s\n' "${first_lines[@]}")" ] ||
  fail "the settings file is not learner 1's again: $(cat "$E2E_RUN/resources/settings.txt")"
sql "SELECT settings FROM learners WHERE id = 2" | grep -q '^Difficulty:EXPERT$' ||
  fail "learner 2's settings were not kept"

note "adding a learner by name, letters beyond ASCII included"
click "${NAME_TAG[@]}"
settle
click "${ADD_LEARNER[@]}"
settle
xdotool type --delay 80 "$(printf '\xc5\x81ukasz')"
settle
screenshot name-field
tap_key Return
settle
[ "$(sql "SELECT name FROM learners WHERE id = 3")" = "$(printf '\xc5\x81ukasz')" ] ||
  fail "the new learner's name is not as typed: $(sql "SELECT name FROM learners")"
screenshot three

note "removing asks first; No keeps, Yes removes"
click "${THIRD_REMOVE[@]}"
settle
screenshot remove-question
click "${NO[@]}"
settle
[ "$(sql "SELECT count(*) FROM learners WHERE id = 3 AND removed_at IS NULL")" = "1" ] ||
  fail "No removed the learner"
click "${THIRD_REMOVE[@]}"
settle
# With no grown-ups' PIN set, a click on Yes is not enough: it is held for two seconds.
click "${YES[@]}"
settle
[ "$(sql "SELECT count(*) FROM learners WHERE id = 3 AND removed_at IS NULL")" = "1" ] ||
  fail "a click on Yes removed the learner without the hold"
xdotool mousemove --window "$E2E_WINDOW" "${YES[@]}"
sleep 0.1
xdotool mousedown 1
sleep 2.6
xdotool mouseup 1
settle
[ "$(sql "SELECT count(*) FROM learners WHERE id = 3 AND removed_at IS NULL")" = "0" ] ||
  fail "Yes held did not remove the learner"
[ "$(sql "SELECT count(*) FROM questions WHERE learner_id = 2")" = "3" ] ||
  fail "another learner's questions changed"

tap_key Escape
settle
quick_click "${EXIT[@]}"
wait_exit 10
[ "$E2E_STATUS" -eq 0 ] || fail "exit status $E2E_STATUS"
echo "PASS"
