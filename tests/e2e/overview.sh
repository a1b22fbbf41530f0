#!/usr/bin/env bash
# Everyone at a glance in the real window: two more learners written into the record through
# its public format while the program runs, the progress view's button opens one row per
# learner, a click on Zoë's row opens her progress (her questions, not the first learner's, and
# no Export), Escape comes back to the rows and Close to the worksheet.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
command -v sqlite3 >/dev/null || fail "sqlite3 is missing"

record="$E2E_RUN/resources/progress.db"
white="255,255,255"
stripe="242,242,242"
panel="231,231,231"
sign_blue="44 47 140"

start_program

note "Zoë with three questions finished today, and Søren who never practised"
now=$(date -u +%Y-%m-%dT%H:%M:%S.000Z)
sqlite3 "$record" <<SQL || fail "the learners could not be written"
INSERT INTO learners (id, name, created_at, settings) VALUES
  (2, 'Zoë', '$now', 'Difficulty:NOVICE'), (3, 'Søren', '$now', NULL);
INSERT INTO questions (started_at, finished_at, first, second, source, direction, autozeroes,
                       highlight, crosscarry, inputhint, hints, product, outcome, learner_id)
VALUES ('$now', '$now', 12, 3, 'NOVICE', 'RTOL', 1, 1, 1, 0, 1, 36, 'finished', 2),
       ('$now', '$now', 14, 3, 'NOVICE', 'RTOL', 1, 1, 1, 0, 1, 42, 'finished', 2),
       ('$now', '$now', 21, 4, 'NOVICE', 'RTOL', 1, 1, 1, 0, 1, 84, 'finished', 2);
SQL

note "the progress view's Everyone at a glance opens three rows"
quick_click 880 260
settle
screenshot progress
[ "$(count_colour "$(shot progress)" 372 684 196 36 $sign_blue 10)" -gt 100 ] ||
  fail "no Everyone at a glance button in the progress view"
click 470 702
xdotool mousemove --window "$E2E_WINDOW" 300 10
settle
screenshot overview
expect_pixel "$(shot overview)" 600 110 "$white" "the first learner's row"
expect_pixel "$(shot overview)" 600 154 "$stripe" "Zoë's row"
expect_pixel "$(shot overview)" 600 198 "$white" "Søren's row"
expect_pixel "$(shot overview)" 600 300 "$panel" "nothing under the third row"

note "Zoë's row opens her progress: today's bar, no Export"
click 600 170
settle
screenshot zoe
[ "$(count_colour "$(shot zoe)" 955 250 30 28 $sign_blue 10)" -gt 100 ] ||
  fail "no bar for Zoë's three questions today"
[ "$(count_colour "$(shot zoe)" 740 8 124 40 $sign_blue 10)" -eq 0 ] ||
  fail "another learner's view offers Export"

note "Escape comes back to the rows, Close to the worksheet"
press_key Escape
settle
screenshot back
expect_pixel "$(shot back)" 600 198 "$white" "the overview again"
click 940 28
settle
screenshot closed
[ "$(count_colour "$(shot closed)" 606 675 296 75 231 231 231 0)" -lt 10000 ] ||
  fail "the worksheet's logo is not shown after Close"

quick_click "${EXIT[@]}"
wait_exit 5
[ "$E2E_STATUS" -eq 0 ] || fail "exit status $E2E_STATUS"
echo "PASS"
