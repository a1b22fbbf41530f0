#!/usr/bin/env bash
# The window: its title, start size on a screen with room for it, resizability, clear colour, artwork, the about box opened and closed by
# real clicks, and a clean exit through the window's close request.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

start_program

note "title and size"
[ "$(xdotool getwindowname "$E2E_WINDOW")" = "$E2E_TITLE" ] || fail "wrong title"
xdotool getwindowgeometry "$E2E_WINDOW" | grep -q "Geometry: 1024x768" ||
  fail "the window is not 1024 x 768: $(xdotool getwindowgeometry "$E2E_WINDOW")"
hints="$(xprop -id "$E2E_WINDOW" WM_NORMAL_HINTS)"
# Resizable: no fixed maximum size.
if echo "$hints" | grep -q "program specified maximum size"; then fail "a fixed size: $hints"; fi
xprop -id "$E2E_WINDOW" WM_PROTOCOLS | grep -q WM_DELETE_WINDOW || fail "no close protocol"

note "clear colour, artwork and logo"
screenshot start
# Left of the worksheet and between the worksheet and the menu nothing is drawn.
expect_pixel "$(shot start)" 5 400 "200,200,200" "clear colour at the left edge"
expect_pixel "$(shot start)" 738 600 "200,200,200" "clear colour right of the worksheet"
grey_logo=$(count_colour "$(shot start)" 606 675 296 75 200 200 200 0)
[ "$grey_logo" -lt $((296 * 75 / 2)) ] || fail "no logo drawn ($grey_logo grey pixels of $((296 * 75)))"
grey_title=$(count_colour "$(shot start)" 35 685 300 70 200 200 200 0)
[ "$grey_title" -lt $((300 * 70 - 1000)) ] || fail "no title artwork drawn"

note "about box"
about_size="$(identify -format '%w %h' "$E2E_SRC/resources/images/about.png")"
read -r about_w about_h <<< "$about_size"
click 700 700
screenshot about
changed=$(differing "$(shot start)" "$(shot about)" 260 257 "$about_w" "$about_h")
[ "$changed" -gt $((about_w * about_h / 2)) ] ||
  fail "the about box did not appear ($changed of $((about_w * about_h)) pixels changed)"

# Any click closes it, even on a menu button, which then does nothing.
click "${EXIT[@]}"
running || fail "the click that closed the about box reached the Exit button"
xdotool mousemove --window "$E2E_WINDOW" 700 700
settle
screenshot closed
left=$(differing "$(shot start)" "$(shot closed)" 260 257 "$about_w" "$about_h")
[ "$left" -lt 200 ] || fail "the about box is still drawn ($left pixels differ)"

note "close request"
close_window
wait_exit 10
[ "$E2E_STATUS" -eq 0 ] || fail "exit status $E2E_STATUS after closing the window"
echo "PASS"
