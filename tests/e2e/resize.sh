#!/usr/bin/env bash
# The window at other sizes: resized to 1536 x 1152 everything stands at 1.5 times its place and
# answers the pointer there (hover, clicks, dragging); resized to 800 x 700 the layout is
# letterboxed and a click on a margin does nothing; F11 switches to full screen and back.
#
# A 1536 x 1152 window does not fit the usual 1280 x 1024 test screen (and X cannot read back
# a window's pixels off the screen), so this test runs itself again on an X server of its own,
# 2048 x 1600, without a window manager. Without one, SFML makes its full-screen window an override-redirect
# window placed at the screen's corner in the desktop's size: that is what the F11 part checks.
SCREEN_W=2048
SCREEN_H=1600
if [ -z "${POMMAVEL_RESIZE_SCREEN:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "FAIL: xvfb-run is missing" >&2; exit 1; }
  export POMMAVEL_RESIZE_SCREEN=1
  exec xvfb-run -a -s "-screen 0 ${SCREEN_W}x${SCREEN_H}x24 -noreset" bash "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

INK=(30 30 30)
PANEL=(231 231 231)

# resize_to W H: resizes the window (no window manager: the program sees the X request as the
# user's resize) and waits until the program has drawn at that size.
resize_to() {
  xdotool windowsize --sync "$E2E_WINDOW" "$1" "$2" 2>/dev/null || xdotool windowsize "$E2E_WINDOW" "$1" "$2"
  settle 0.8
  xdotool getwindowgeometry "$E2E_WINDOW" | grep -q "Geometry: ${1}x${2}" ||
    fail "the window is not $1 x $2: $(xdotool getwindowgeometry "$E2E_WINDOW")"
}

# scaled X Y: a layout position at 1.5 times.
s() { echo $(($1 * 3 / 2)); }

# differing_scaled SMALL LARGE X Y W H: pixels of a layout rectangle that differ (beyond a
# tolerance for the sharper scaled text) between a 1024 x 768 shot and a 1.5 times shot
# shrunk back to 1024 x 768.
differing_scaled() {
  local a="$E2E_DIR/crop-a.png" b="$E2E_DIR/crop-b.png"
  "$E2E_CONVERT" "$1" -crop "${5}x${6}+${3}+${4}" +repage "$a"
  "$E2E_CONVERT" "$2" -resize 1024x768! -crop "${5}x${6}+${3}+${4}" +repage "$b"
  { "$E2E_COMPARE" -metric AE -fuzz 30% "$a" "$b" null: 2>&1 || true; } | awk '{ print int($1) }'
}

write_settings "Autosetup:OFF"
start_program
# Into the screen's corner, so that the window stays on the screen at every size.
xdotool windowmove --sync "$E2E_WINDOW" 0 0 2>/dev/null || xdotool windowmove "$E2E_WINDOW" 0 0
xdotool mousemove --window "$E2E_WINDOW" 300 600
settle
screenshot small

note "1536 x 1152: everything at 1.5 times its place"
resize_to 1536 1152
xdotool mousemove --window "$E2E_WINDOW" "$(s 300)" "$(s 600)"
settle
screenshot large
expect_pixel "$(shot large)" "$(s 30)" "$(s 600)" "231,231,231" "worksheet panel at 1.5 times"
expect_pixel "$(shot large)" "$(s 738)" "$(s 600)" "200,200,200" "clear colour right of the worksheet"
# name X Y W H: the question line, the grid with its outline, the menu.
for region in "question 0 0 740 70" "grid 10 75 722 594" "menu 745 25 270 175"; do
  read -r name x y w h <<<"$region"
  moved=$(differing_scaled "$(shot small)" "$(shot large)" "$x" "$y" "$w" "$h")
  unmoved=$(differing "$(shot small)" "$(shot large)" "$x" "$y" "$w" "$h")
  [ "$moved" -lt $((w * h / 50)) ] ||
    fail "the $name does not stand at 1.5 times its place ($moved of $((w * h)) pixels differ)"
  [ "$unmoved" -gt "$moved" ] || fail "the $name looks the same unscaled ($unmoved pixels differ)"
done
[ "$(count_colour "$(shot large)" 0 0 "$(s 740)" "$(s 70)" "${INK[@]}" 20)" -gt 200 ] ||
  fail "no question in the scaled question line"

note "hover and New at 1.5 times"
xdotool mousemove --window "$E2E_WINDOW" "$(s "${NEW_QUESTION[0]}")" "$(s "${NEW_QUESTION[1]}")"
settle
screenshot hover
hovered=$(differing "$(shot large)" "$(shot hover)" "$(s 745)" "$(s 25)" "$(s 270)" "$(s 100)")
[ "$hovered" -gt 50 ] || fail "hovering the scaled New button shows nothing ($hovered pixels)"
click "$(s "${NEW_QUESTION[0]}")" "$(s "${NEW_QUESTION[1]}")"
xdotool mousemove --window "$E2E_WINDOW" "$(s 300)" "$(s 600)"
settle
screenshot new
changed=$(differing "$(shot large)" "$(shot new)" 0 0 "$(s 740)" "$(s 70)")
[ "$changed" -gt 100 ] || fail "clicking the scaled New button made no new question"

note "drag and drop at 1.5 times"
click "$(s "${CREATE_QUESTION[0]}")" "$(s "${CREATE_QUESTION[1]}")"
type_digits 23
press_key Return
type_digits 45
press_key Return
settle
# 23 from x 15 and 45 from about x 112 in the question line; grid column 9, rows 0 and 1.
drag "$(s 40)" "$(s 30)" "$(s 646)" "$(s 175)"
drag "$(s 138)" "$(s 30)" "$(s 646)" "$(s 125)"
settle
screenshot dragged
row0=$(count_colour "$(shot dragged)" "$(s 521)" "$(s 100)" "$(s 150)" "$(s 50)" "${INK[@]}" 20)
row1=$(count_colour "$(shot dragged)" "$(s 521)" "$(s 150)" "$(s 150)" "$(s 50)" "${INK[@]}" 20)
[ "$row0" -gt 200 ] && [ "$row1" -gt 200 ] ||
  fail "the numbers were not dropped into rows 0 and 1 ($row0 and $row1 ink pixels)"

note "no smaller than 512 x 384"
xdotool windowsize --sync "$E2E_WINDOW" 300 200 2>/dev/null || xdotool windowsize "$E2E_WINDOW" 300 200
settle 0.8
xdotool getwindowgeometry "$E2E_WINDOW" | grep -q "Geometry: 512x384" ||
  fail "a 300 x 200 window was not set back to 512 x 384: $(xdotool getwindowgeometry "$E2E_WINDOW")"

note "800 x 700: letterboxed, margins do nothing"
resize_to 800 700
xdotool mousemove --window "$E2E_WINDOW" 400 20
settle
screenshot letterbox
for at in "400 10" "400 49" "400 650" "400 690" "5 20"; do
  read -r x y <<<"$at"
  expect_pixel "$(shot letterbox)" "$x" "$y" "200,200,200" "margin pixel ($x, $y)"
done
# The worksheet panel (30, 600) in the layout at 0.78125 times, 50 pixels down.
expect_pixel "$(shot letterbox)" 23 519 "231,231,231" "worksheet panel in the letterboxed layout"
# The Exit button (958, 155) stands at (748, 171); clicks straight above it, in the margin,
# and at the margin's edges reach nothing.
for at in "748 20" "748 49" "10 690" "790 660"; do
  read -r x y <<<"$at"
  click "$x" "$y"
  running || fail "a click on the margin at ($x, $y) ended the program"
done
xdotool mousemove --window "$E2E_WINDOW" 400 20
settle
screenshot margin-clicked
after=$(differing "$(shot letterbox)" "$(shot margin-clicked)" 0 0 800 700)
[ "$after" -eq 0 ] || fail "clicks on the margin changed the picture ($after pixels)"

note "F11: full screen and back"
small_window="$E2E_WINDOW"
press_key F11
settle 1
E2E_WINDOW="$(timeout 10 xdotool search --sync --onlyvisible --name "^${E2E_TITLE}\$" | head -n 1)" ||
  fail "no window after F11"
geometry="$(xdotool getwindowgeometry "$E2E_WINDOW")"
echo "$geometry" | grep -q "Position: 0,0" && echo "$geometry" | grep -q "Geometry: ${SCREEN_W}x${SCREEN_H}" ||
  fail "F11 did not cover the screen: $geometry"
screenshot full
# 2048 x 1600 shows the layout at 2 times, 32 pixels down.
expect_pixel "$(shot full)" 60 1232 "231,231,231" "worksheet panel in full screen"
expect_pixel "$(shot full)" 1000 10 "200,200,200" "margin above the full-screen layout"
xdotool windowfocus "$E2E_WINDOW" 2>/dev/null || true
press_key F11
settle 1
E2E_WINDOW="$(timeout 10 xdotool search --sync --onlyvisible --name "^${E2E_TITLE}\$" | head -n 1)" ||
  fail "no window after the second F11"
xdotool getwindowgeometry "$E2E_WINDOW" | grep -q "Geometry: 800x700" ||
  fail "the second F11 did not bring back 800 x 700: $(xdotool getwindowgeometry "$E2E_WINDOW") (was $small_window)"
xdotool windowfocus "$E2E_WINDOW" 2>/dev/null || true
xdotool mousemove --window "$E2E_WINDOW" 400 20
settle
screenshot back
expect_pixel "$(shot back)" 23 519 "231,231,231" "worksheet panel after coming back"

click 748 171
wait_exit 5
[ "$E2E_STATUS" -eq 0 ] || fail "exit status $E2E_STATUS"
echo "PASS"
