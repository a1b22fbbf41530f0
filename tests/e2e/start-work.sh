#!/usr/bin/env bash
# With the default settings the first question stands in the grid with the start button; Return
# starts the work with the answer box at the units column under the lower number, its cursor on
# the carry cell when the step has two digits (a brand-new start has Input hint on), and a wrong
# first step turns the box red.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

# The grid's right edge is at x 671 and its top at y 100; the automatic set-up puts the units
# digits in the last column (x 621), the upper number in row 0 and the lower one in row 1, so
# the first answer goes to row 2 (y 200).
INK=(30 30 30)
START_BLUE=(58 62 158)
ACTIVE_FRAME=(30 30 100)
IDLE_FRAME=(180 180 180)
WRONG=(250 50 50)

start_program
[ -s "$E2E_RUN/resources/settings.txt" ] || fail "no settings file was written at start-up"
grep -qx "Autosetup:ON" "$E2E_RUN/resources/settings.txt" || fail "the settings are not the defaults"
grep -qx "Inputhint:ON" "$E2E_RUN/resources/settings.txt" || fail "a brand-new start has Input hint off"

note "the question stands in the grid with the start button"
screenshot setup
digits=$(count_colour "$(shot setup)" 371 100 300 100 "${INK[@]}" 20)
[ "$digits" -gt 150 ] || fail "no numbers in the grid's first two rows ($digits ink pixels)"
start=$(count_colour "$(shot setup)" 560 150 160 160 "${START_BLUE[@]}" 25)
[ "$start" -gt 500 ] || fail "no start button ($start pixels of its colour)"
# The top edge of the units frame (3 pixels above its rectangle at y 208) is not drawn yet.
for x in 625 635 645; do
  [ "$(count_colour "$(shot setup)" $x 206 1 1 "${ACTIVE_FRAME[@]}" 15)" -eq 0 ] ||
    fail "an answer box is drawn before the work started (at $x, 206)"
done

note "Return starts the work"
press_key Return
settle
screenshot working
# The units frame around (619, 208, 30, 48) and the small carry frame under its left edge, both
# outlined outside their rectangles: one active, the other idle (the carry's active when the first
# product has two digits). A brand-new learner has large carries, whose frame stands lower, clear
# of the row's frames, around (602, 260, 14, 20).
frame_at() { # X Y: active, idle or what the pixel is
  if [ "$(count_colour "$(shot working)" "$1" "$2" 1 1 "${ACTIVE_FRAME[@]}" 15)" -eq 1 ]; then
    echo active
  elif [ "$(count_colour "$(shot working)" "$1" "$2" 1 1 "${IDLE_FRAME[@]}" 15)" -eq 1 ]; then
    echo idle
  else
    pixel "$(shot working)" "$1" "$2"
  fi
}
units=$(frame_at 635 206)
for x in 625 645; do
  [ "$(frame_at $x 206)" = "$units" ] || fail "the units frame's top edge is not whole (at $x, 206)"
done
carry=$(frame_at 608 258)
case "$units/$carry" in
  active/idle | idle/active) ;;
  *) fail "no units frame at the units column of row 2 with a carry frame beside it: $units/$carry" ;;
esac
start=$(count_colour "$(shot working)" 560 150 160 160 "${START_BLUE[@]}" 25)
[ "$start" -lt 100 ] || fail "the start button is still drawn ($start pixels)"
red=$(count_colour "$(shot working)" 590 195 70 75 "${WRONG[@]}" 30)
[ "$red" -eq 0 ] || fail "red before any answer ($red pixels)"

note "a wrong first step turns the box red"
# Neither number ends in 0, so the first product never does either: 00 is wrong, whichever
# cell the box starts on.
type_digits 00
press_key Return
settle
screenshot wrong
red=$(count_colour "$(shot wrong)" 590 195 70 75 "${WRONG[@]}" 30)
[ "$red" -gt 50 ] || fail "the wrong answer is not red ($red pixels)"

click "${EXIT[@]}"
wait_exit 3
[ "$E2E_STATUS" -eq 0 ] || fail "exit status $E2E_STATUS"
echo "PASS"
