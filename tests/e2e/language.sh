#!/usr/bin/env bash
# The program in the child's language, by keys alone. A brand-new start with LANGUAGE=de shows
# German where the words are and the same grid as an English start; French chosen for the learner
# on the learners' page shows at once, without a restart, and is still theirs after one (with
# LANGUAGE=de still set). Then the worksheet, a hint, the score card, the progress view (F2) and
# the learners' page (F3) of a brand-new start in each language are kept as
# <LANGUAGE_SHOTS>/<code>-<page>.png (by default language-screens beside the program).
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
command -v sqlite3 >/dev/null || fail "sqlite3 is missing"
command -v faketime >/dev/null || fail "faketime is missing"

catalogues="$(dirname "$E2E_BIN")/locale"
[ -d "$catalogues" ] || fail "no compiled catalogues at $catalogues"
shots="${LANGUAGE_SHOTS:-$(dirname "$E2E_BIN")/language-screens}"
CODES=(de es fr pl pt_BR uk)

# Where the words are: the score card and the card under it. Where the grid is: the worksheet's
# columns, whose digits stay as they are in every language. The score card's lines under the
# learner's name (the name itself is worded when the learner is made).
WORDS=(750 205 260 455)
GRID=(0 0 480 136)
SCORE_CARD=(750 205 260 125)
CARD_LINES=(752 232 256 96)
GUIDE=(750 340 260 320)

# new_tree NAME: a fresh run-time tree of its own (no settings, no record) to start in.
new_tree() {
  E2E_RUN="$E2E_DIR/run-$1"
  mkdir -p "$E2E_RUN/resources"
  for sub in images fonts sounds; do
    ln -s "$E2E_SRC/resources/$sub" "$E2E_RUN/resources/$sub"
  done
  ln -s "$catalogues" "$E2E_RUN/resources/locale"
  cp -r "$E2E_SRC/Help" "$E2E_RUN/Help"
}

# start_in CODE: starts the program with the system's language CODE, at a calendar time that
# stands still, so every brand-new start has the same first question.
start_in() {
  start_program env -u LC_ALL -u LC_MESSAGES LANG=C.UTF-8 LANGUAGE="$1" \
    FAKETIME_DONT_FAKE_MONOTONIC=1 \
    ASAN_OPTIONS="verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}" \
    faketime -f "@2026-03-02 10:00:00"
}

quit() {
  close_window
  wait_exit 15
  [ "$E2E_STATUS" -eq 0 ] || fail "exit status $E2E_STATUS"
}

# region NAME: the x y w h of one of the regions above.
region() { local -n r="$1"; echo "${r[@]}"; }

# kept_settings: the settings lines the record keeps for learner 1.
kept_settings() {
  sqlite3 -batch "$E2E_RUN/resources/progress.db" "SELECT settings FROM learners WHERE id = 1"
}

note "English and German brand-new starts: the words differ, the grid does not"
for code in en de; do
  new_tree "$code"
  start_in "$code"
  screenshot "$code-sheet"
  quit
done
words_changed=$(differing "$(shot en-sheet)" "$(shot de-sheet)" $(region WORDS))
grid_changed=$(differing "$(shot en-sheet)" "$(shot de-sheet)" $(region GRID))
[ "$words_changed" -gt 500 ] || fail "German shows the English words ($words_changed pixels differ)"
[ "$grid_changed" -eq 0 ] || fail "the grid changed with the language ($grid_changed pixels)"

note "a French brand-new start, to compare with"
new_tree fr
start_in fr
screenshot fr-sheet
quit
french_guide=$(differing "$(shot de-sheet)" "$(shot fr-sheet)" $(region GUIDE))
[ "$french_guide" -gt 500 ] || fail "French and German guides look alike ($french_guide pixels)"

note "German start; French chosen on the learners' page by keys shows at once"
new_tree main
start_in de
screenshot main-german
[ "$(differing "$(shot main-german)" "$(shot de-sheet)" $(region GUIDE))" -eq 0 ] ||
  fail "the start is not German"
# F3 shows the ring on the learner; Tab to Rename, then Language; Return opens the card on
# System. The card lists System, English, then the catalogues in order: French is two rows down.
tap_key F3
settle
tap_key Tab Tab
settle 0.2
screenshot language-focused
tap_key Return
settle
screenshot language-card
tap_key Down Down Return
settle
tap_key Escape
settle
screenshot main-french
[ "$(differing "$(shot main-french)" "$(shot fr-sheet)" $(region GUIDE))" -eq 0 ] ||
  fail "French did not show at once ($(differing "$(shot main-french)" "$(shot fr-sheet)" $(region GUIDE)) pixels differ from a French start)"
grep -qx 'Language:fr' "$E2E_RUN/resources/settings.txt" ||
  fail "the settings file has no Language:fr: $(cat "$E2E_RUN/resources/settings.txt")"
kept_settings | grep -qx 'Language:fr' || fail "the record does not keep French for the learner"

note "a restart, LANGUAGE=de still set: French is kept for the learner"
quit
start_in de
screenshot restarted
[ "$(differing "$(shot restarted)" "$(shot main-french)" $(region CARD_LINES))" -eq 0 ] ||
  fail "the restart is not in French"
[ "$(differing "$(shot restarted)" "$(shot main-german)" $(region CARD_LINES))" -gt 100 ] ||
  fail "the restart's score card is German"
quit

note "every language's pages, kept in $shots"
mkdir -p "$shots"
keep() { # CODE PAGE: the screenshot kept as <code>-<page>.png
  screenshot "$1-$2"
  cp "$(shot "$1-$2")" "$shots/$1-$2.png"
}
for code in "${CODES[@]}"; do
  new_tree "shots-$code"
  start_in "$code"
  keep "$code" worksheet
  "$E2E_CONVERT" "$(shot "$code-worksheet")" -crop "${SCORE_CARD[2]}x${SCORE_CARD[3]}+${SCORE_CARD[0]}+${SCORE_CARD[1]}" \
    +repage "$shots/$code-scorecard.png"
  # Return presses Start; a wrong first step (tens first: Input hint is on) brings a hint.
  tap_key Return
  settle
  tap_key 9 9 Return
  settle
  keep "$code" hint
  tap_key F2
  settle
  keep "$code" progress
  tap_key Escape F3
  settle
  keep "$code" learners
  tap_key Escape
  settle 0.3
  quit
done
note "language: all checks passed"
