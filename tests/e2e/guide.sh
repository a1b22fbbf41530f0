#!/usr/bin/env bash
# A brand-new start shows the way through the first question: an orange card in the hint card's
# place and an orange frame round the start button, then round the answer box; after the first
# finished question it is gone, and a start with the settings file it wrote shows none until
# Show me how in the progress view is clicked. Before all that, a brand-new start asks the
# child's first name: what is typed and Return is their name on the score card; Return with
# nothing typed keeps "Learner".
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

ORANGE=(235 120 20)
BAND=(752 342 256 30)
SHEET=(0 0 740 665)

keep_shot() { # NAME: kept for a person to look at when E2E_SHOTS names a folder
  if [ -n "${E2E_SHOTS:-}" ]; then mkdir -p "$E2E_SHOTS" && cp "$(shot "$1")" "$E2E_SHOTS/"; fi
}

# learner_names: the names in the record, one a line.
learner_names() {
  python3 - "$E2E_RUN/resources/progress.db" <<'PY'
import sqlite3, sys
for (name,) in sqlite3.connect(sys.argv[1], timeout=10).execute("SELECT name FROM learners ORDER BY id"):
    print(name)
PY
}
# name_box FILE: pixels of the first learner's colour where the score card shows the name.
name_box() { count_colour "$1" 750 205 260 40 201 68 62 6; }

note "a brand-new start asks the first name: Return with nothing typed keeps Learner"
[ ! -e "$E2E_RUN/resources/settings.txt" ] || fail "the run starts with a settings file"
E2E_FIRST_NAME=1 start_program
first_name_asked || fail "no card asking the first name on a brand-new start"
screenshot name-asked
keep_shot name-asked
tap_key Return
settle
first_name_asked && fail "the card stayed after Return"
click "${EXIT[@]}"
wait_exit 5
[ "$(learner_names)" = "Learner" ] || fail "nothing typed gave the name '$(learner_names)'"

note "a brand-new start again: a first name typed and Return is the name on the score card"
rm -f "$E2E_RUN"/resources/settings.txt "$E2E_RUN"/resources/progress.db*
E2E_FIRST_NAME=1 start_program
first_name_asked || fail "no card asking the first name on the second brand-new start"
screenshot name-unchanged
xdotool type --delay 80 "Maximiliane"
settle 0.3
screenshot name-typed
keep_shot name-typed
[ "$(name_box "$(shot name-typed)")" -eq "$(name_box "$(shot name-unchanged)")" ] ||
  fail "the score card changed before Return"
tap_key Return
settle
first_name_asked && fail "the card stayed after Return"
screenshot name-kept
keep_shot name-kept
[ "$(name_box "$(shot name-kept)")" -gt $(( $(name_box "$(shot name-unchanged)") + 200 )) ] ||
  fail "the score card does not show the longer name Maximiliane"
[ "$(learner_names)" = "Maximiliane" ] || fail "the record holds '$(learner_names)'"
xdotool mousemove --window "$E2E_WINDOW" 300 600
settle

note "set-up: the card and a frame round Start"
screenshot guide-setup
keep_shot guide-setup
band=$(count_colour "$(shot guide-setup)" "${BAND[@]}" "${ORANGE[@]}" 12)
[ "$band" -gt 2000 ] || fail "no guide card on a brand-new start ($band pixels of its band)"
frame=$(count_colour "$(shot guide-setup)" 540 130 200 200 "${ORANGE[@]}" 12)
[ "$frame" -gt 300 ] || fail "no frame round the start button ($frame pixels)"

note "working: the frame goes round the answer box"
tap_key Return
settle
screenshot guide-working
keep_shot guide-working
band=$(count_colour "$(shot guide-working)" "${BAND[@]}" "${ORANGE[@]}" 12)
[ "$band" -gt 2000 ] || fail "no guide card while working ($band pixels of its band)"
frame=$(count_colour "$(shot guide-working)" 560 180 130 110 "${ORANGE[@]}" 12)
[ "$frame" -gt 200 ] || fail "no frame round the answer box ($frame pixels)"
[ "$(differing "$(shot guide-setup)" "$(shot guide-working)" 540 130 200 200)" -gt 0 ] ||
  fail "the frame did not move"

note "a typed 23 x 45 worked to the sum, then finished"
quick_click "${CREATE_QUESTION[@]}"
tap_digits 23
tap_key Return
tap_digits 45
tap_key Return Return
# As read, tens first: a brand-new start has Input hint on.
for step in 15 13 10 9; do
  tap_digits "$step"
  tap_key Return
done
settle
screenshot guide-sum
keep_shot guide-sum
band=$(count_colour "$(shot guide-sum)" "${BAND[@]}" "${ORANGE[@]}" 12)
[ "$band" -gt 2000 ] || fail "no guide card in the sum ($band pixels of its band)"
for step in 5 3 10; do
  tap_digits "$step"
  tap_key Return
done
settle 1
screenshot guide-finished
keep_shot guide-finished
quick_click "${NEW_QUESTION[@]}"
settle
screenshot guide-gone
keep_shot guide-gone
[ "$(count_colour "$(shot guide-gone)" "${SHEET[@]}" "${ORANGE[@]}" 12)" -eq 0 ] ||
  fail "the frame stayed after the first finished question"
[ "$(count_colour "$(shot guide-gone)" "${BAND[@]}" "${ORANGE[@]}" 12)" -eq 0 ] ||
  fail "the card stayed after the first finished question"
click "${EXIT[@]}"
wait_exit 5

note "the next start finds its settings file: no guide"
start_program
xdotool mousemove --window "$E2E_WINDOW" 300 600
settle
screenshot guide-second-start
[ "$(count_colour "$(shot guide-second-start)" 0 0 1024 665 "${ORANGE[@]}" 12)" -eq 0 ] ||
  fail "a guide on a start with a settings file"

note "Show me how in the progress view shows the way again"
click 880 260
settle
screenshot guide-view
keep_shot guide-view
click 927 622
settle
xdotool mousemove --window "$E2E_WINDOW" 300 600
settle
screenshot guide-again
keep_shot guide-again
band=$(count_colour "$(shot guide-again)" "${BAND[@]}" "${ORANGE[@]}" 12)
[ "$band" -gt 2000 ] || fail "Show me how did not bring the guide back ($band pixels of its band)"
click "${EXIT[@]}"
wait_exit 5
echo "PASS"
