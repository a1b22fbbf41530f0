#!/usr/bin/env bash
# Every page opened, used and closed with keys alone, in the window at 1024 x 768 and again in
# full screen at 1920 x 1080 (a second display of that size): the first-name question, the
# worksheet with the guide, the settings panel, Well done!, the progress view, the learners'
# page, the grown-ups' PIN card and Everyone at a glance. Each page is kept as a screenshot,
# named SIZE-PAGE.png, in $PAGE_SHOTS (ctest passes <build>/page-screens) or the test's folder.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
size="${PAGES_SIZE:-1024}"
out="${PAGE_SHOTS:-$E2E_DIR/pages}"
mkdir -p "$out"
RING=(20 110 230)

# keep PAGE: the window as it stands, kept under the size's name.
keep() {
  settle 0.4
  screenshot "$size-$1"
  cp "$(shot "$size-$1")" "$out/$size-$1.png"
}
# ringed PAGE: the page shows the focus ring.
ringed() {
  [ "$(count_colour "$(shot "$size-$1")" 0 0 4000 4000 "${RING[@]}" 0)" -gt 200 ] ||
    fail "$size: no focus ring on $1"
}
# changed A B WHAT: the two screenshots differ, or the key did nothing.
changed() {
  [ "$(differing "$(shot "$size-$1")" "$(shot "$size-$2")" 0 0 4000 4000)" -gt 2000 ] ||
    fail "$size: $3"
}

note "$size: a brand-new start asks the first name; Mia is typed and kept"
E2E_FIRST_NAME=1 start_program
if [ "$size" != 1024 ]; then
  press_key F11
  settle 1
  E2E_WINDOW="$(timeout 10 xdotool search --sync --onlyvisible --name "^${E2E_TITLE}\$" | head -n 1)" ||
    fail "no window after F11"
  xdotool getwindowgeometry "$E2E_WINDOW" | grep -q "Geometry: 1920x1080" ||
    fail "F11 did not cover the 1920 x 1080 screen: $(xdotool getwindowgeometry "$E2E_WINDOW")"
  xdotool windowfocus "$E2E_WINDOW" 2>/dev/null || true
  xdotool mousemove --window "$E2E_WINDOW" 5 5
fi
keep first-name
ringed first-name
xdotool type --delay 80 "Mia"
tap_key Return
keep worksheet
changed first-name worksheet "Return did not close the first-name question"

note "$size: the settings panel from the menu bar, a row moved to, Escape"
tap_key F10 Right Right Right Return Down
keep settings
ringed settings
tap_key Escape
keep settings-closed
changed settings settings-closed "Escape did not close the panel"

note "$size: a question typed and worked to Well done!"
tap_key F10 Right Return
work_23_by_45
keep well-done
changed settings-closed well-done "the question was not worked"

note "$size: the progress view by F2, its buttons by Tab, Escape"
tap_key F2
keep progress
tap_key Tab
keep progress-tab
changed progress progress-tab "Tab did not move the ring on the progress view"
tap_key Escape
keep progress-closed
changed progress progress-closed "Escape did not close the progress view"

note "$size: the learners' page by F3; the PIN card from its last button; Escape"
tap_key F3
keep learners
ringed learners
# The tile, Rename, Language, Add, Everyone, Back, then the grown-ups' PIN.
tap_key Tab Tab Tab Tab Tab Tab Return
keep pin
changed learners pin "Return on the PIN button opened nothing"
tap_key Escape
keep pin-closed
changed pin pin-closed "Escape did not close the PIN card"

note "$size: Everyone at a glance from the learners' page, a heading sorted, Escape twice"
# Back from the PIN button, over Back, to Everyone at a glance.
tap_key shift+Tab shift+Tab Return
keep overview
ringed overview
changed pin-closed overview "Return on Everyone at a glance opened nothing"
tap_key Left Return
keep overview-sorted
tap_key Escape Escape
keep closed
changed overview closed "Escape did not close the overview and the learners' page"

tap_key F10 Left Return
wait_exit 10
[ "$E2E_STATUS" -eq 0 ] || fail "exit status $E2E_STATUS"

# The same pages in full screen on a display of 1920 x 1080.
if [ "$size" = 1024 ]; then
  note "the same pages in full screen, 1920 x 1080"
  PAGES_SIZE=1920 PAGE_SHOTS="$out" xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" \
    bash "$0" "$E2E_BIN" "$E2E_SRC" || fail "the full-screen pass failed"
fi
echo "PASS"
