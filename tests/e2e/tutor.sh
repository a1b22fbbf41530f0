#!/usr/bin/env bash
# The tutor in the real window: a typed question with two wrong tries at a step with a carry in
# shows the worked step on the hint card, which goes when the step is accepted; the finished
# question is kept in the record (one question row, a step row per Return) and shown on the
# score card with its star and praised by a Well done! card in the free column until the next
# command; a click on the card opens the progress view over the window and Escape closes it
# again.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
command -v sqlite3 >/dev/null || fail "sqlite3 is missing"

BACKGROUND=(200 200 200)
GOLD=(255 209 71)
SIGN_BLUE=(44 47 140)
HINT_AREA=(750 340 260 320)
SCORE_AREA=(750 205 260 125)
record="$E2E_RUN/resources/progress.db"

# Pixels of a rectangle that are not the window's background.
drawn_in() { # FILE X Y W H
  echo $(($4 * $5 - $(count_colour "$1" "$2" "$3" "$4" "$5" "${BACKGROUND[@]}" 0)))
}

# The settings of an earlier start: no first-question guide in the hint card's place.
write_settings Difficulty:BEGINNER Autosetup:ON Direction:RTOL Autozeroes:ON Highlight:ON \
  Crosscarry:ON Inputhint:OFF Hints:ON Coach:ON
start_program

note "type 23 x 45 and start the work"
quick_click "${CREATE_QUESTION[@]}"
tap_digits 23
tap_key Return
tap_digits 45
tap_key Return Return
settle
screenshot started
[ "$(drawn_in "$(shot started)" "${HINT_AREA[@]}")" -eq 0 ] || fail "a hint card before any mistake"

note "two wrong tries at 4 x 3 + 1 carried"
tap_digits 51
tap_key Return
tap_digits 21 # 12: the carried 1 not added
tap_key Return
settle
screenshot nudge
nudge=$(drawn_in "$(shot nudge)" "${HINT_AREA[@]}")
[ "$nudge" -gt 500 ] || fail "no nudge after the first wrong try ($nudge pixels)"
tap_key BackSpace BackSpace
tap_digits 21
tap_key Return
settle
screenshot worked
[ "$(differing "$(shot nudge)" "$(shot worked)" "${HINT_AREA[@]}")" -gt 300 ] ||
  fail "the second wrong try did not show the worked step"
blue=$(count_colour "$(shot worked)" "${HINT_AREA[@]}" 30 30 100 20)
[ "$blue" -gt 100 ] || fail "the worked step is not written in the multiplying blue ($blue pixels)"

note "the step accepted: the card is gone"
tap_key BackSpace BackSpace
tap_digits 31
tap_key Return
settle
screenshot accepted
[ "$(drawn_in "$(shot accepted)" "${HINT_AREA[@]}")" -eq 0 ] || fail "the card stayed after the step"

note "finish the question"
for step in 01 9 5 3 01; do
  tap_digits "$step"
  tap_key Return
done
settle 1
screenshot finished
star=$(differing "$(shot accepted)" "$(shot finished)" 755 262 250 35)
[ "$star" -gt 30 ] || fail "no star for the finished question ($star pixels changed)"
gold=$(count_colour "$(shot finished)" "${SCORE_AREA[@]}" "${GOLD[@]}" 20)
[ "$gold" -eq 0 ] || fail "a gold star for a question with wrong steps ($gold pixels)"
band=$(count_colour "$(shot finished)" 752 342 256 44 "${SIGN_BLUE[@]}" 10)
[ "$band" -gt 5000 ] || fail "no Well done! card in the free column ($band pixels of its band)"

note "the record holds the question and its steps"
rows=$(sqlite3 "$record" "SELECT first, second, source, product, mistakes, outcome, finished_at IS NOT NULL FROM questions")
[ "$rows" = "23|45|TYPED|1035|2|finished|1" ] || fail "question rows: $rows"
steps=$(sqlite3 "$record" "SELECT count(*), sum(correct = 0), sum(mistake = 'carry_not_added') FROM steps")
[ "$steps" = "9|2|2" ] || fail "step rows (count, wrong, carry not added): $steps"

note "the score card opens the progress view; Escape closes it"
xdotool mousemove --window "$E2E_WINDOW" 300 600
settle
screenshot before-view
quick_click 880 260
settle
screenshot view
covered=$(differing "$(shot before-view)" "$(shot view)" 0 0 1024 768)
[ "$covered" -gt 400000 ] || fail "the view does not cover the window ($covered pixels changed)"
tap_key Escape
xdotool mousemove --window "$E2E_WINDOW" 300 600
settle
screenshot after-view
left=$(differing "$(shot before-view)" "$(shot after-view)" 0 0 1024 768)
[ "$left" -eq 0 ] || fail "the window is not as before after Escape ($left pixels differ)"

note "the next command takes the Well done! card away"
quick_click "${RESTART_QUESTION[@]}"
xdotool mousemove --window "$E2E_WINDOW" 300 600
settle
screenshot restarted
[ "$(drawn_in "$(shot restarted)" "${HINT_AREA[@]}")" -eq 0 ] ||
  fail "the Well done! card stayed after Restart"

quick_click "${EXIT[@]}"
wait_exit 5
[ "$E2E_STATUS" -eq 0 ] || fail "exit status $E2E_STATUS"
echo "PASS"
