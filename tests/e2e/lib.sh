#!/usr/bin/env bash
# Shared helpers of the end-to-end tests: each test starts the real program in a temporary
# copy of its run-time tree on the X display in $DISPLAY and drives it with real X input.
# Usage in a test: source this file, then `e2e_init "$@"` with the test's own arguments
# (<path-to-pommavel> <source-dir>).

set -euo pipefail

E2E_TITLE="Tallowick - Pommavel"
E2E_PID=""
E2E_WINDOW=""
E2E_DIR=""
E2E_STATUS=""

# The real ImageMagick, even where a wrapper named convert comes first on PATH.
if [ -x /usr/bin/convert ]; then E2E_CONVERT=/usr/bin/convert; else E2E_CONVERT=convert; fi
if [ -x /usr/bin/compare ]; then E2E_COMPARE=/usr/bin/compare; else E2E_COMPARE=compare; fi

fail() {
  echo "FAIL: $*" >&2
  if [ -n "$E2E_WINDOW" ] && [ -n "$E2E_DIR" ] && running; then
    timeout 10 import -window "$E2E_WINDOW" -depth 8 "$E2E_DIR/failure.png" 2>/dev/null &&
      echo "screenshot kept: $E2E_DIR/failure.png" >&2 && E2E_KEEP=1
  fi
  exit 1
}

note() { echo "-- $*"; }

e2e_cleanup() {
  if [ -n "$E2E_PID" ] && kill -0 "$E2E_PID" 2>/dev/null; then
    kill "$E2E_PID" 2>/dev/null || true
    wait "$E2E_PID" 2>/dev/null || true
  fi
  if [ -n "$E2E_DIR" ] && [ -z "${E2E_KEEP:-}" ]; then rm -rf "$E2E_DIR"; fi
}

# e2e_init BINARY SOURCE_DIR: checks the tools and lays out a fresh run-time tree.
e2e_init() {
  E2E_BIN="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
  E2E_SRC="$(cd "$2" && pwd)"
  [ -x "$E2E_BIN" ] || fail "no program at $1"
  [ -n "${DISPLAY:-}" ] || fail "no X display (run inside xvfb-run)"
  for tool in xdotool xprop import; do
    command -v "$tool" >/dev/null || fail "$tool is missing"
  done
  export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
  E2E_DIR="$(mktemp -d "${TMPDIR:-/tmp}/pommavel-e2e-XXXXXX")"
  trap e2e_cleanup EXIT
  mkdir -p "$E2E_DIR/run/resources"
  for sub in images fonts sounds; do
    ln -s "$E2E_SRC/resources/$sub" "$E2E_DIR/run/resources/$sub"
  done
  cp -r "$E2E_SRC/Help" "$E2E_DIR/run/Help"
  E2E_RUN="$E2E_DIR/run"
}

# write_settings LINE...: the settings file the program finds at start-up.
write_settings() {
  printf '%s\n' "$@" > "$E2E_RUN/resources/settings.txt"
}

# start_program [COMMAND PREFIX...]: starts the program in the run-time tree (optionally under
# a prefix such as faketime or env) and waits for its window.
start_program() {
  local fresh=0
  [ -e "$E2E_RUN/resources/settings.txt" ] || fresh=1
  (cd "$E2E_RUN" && exec "$@" "$E2E_BIN") > "$E2E_DIR/program.log" 2>&1 &
  E2E_PID=$!
  E2E_WINDOW="$(timeout 30 xdotool search --sync --onlyvisible --name "^${E2E_TITLE}\$" | head -n 1)" ||
    fail "the window did not appear"
  [ -n "$E2E_WINDOW" ] || fail "the window did not appear"
  # No window manager runs here: put the pointer on the window and give it the focus.
  xdotool mousemove --window "$E2E_WINDOW" 512 384
  xdotool windowfocus --sync "$E2E_WINDOW" 2>/dev/null || xdotool windowfocus "$E2E_WINDOW"
  wait_drawn
  # A brand-new start asks the child's first name; a test that does not look at that card
  # (E2E_FIRST_NAME unset) keeps the name "Learner" with Return.
  if [ "$fresh" -eq 1 ] && [ -z "${E2E_FIRST_NAME:-}" ] && first_name_asked; then
    tap_key Return
    settle 0.3
  fi
}

# first_name_asked: whether the card asking the first name shows (its blue heading band).
first_name_asked() {
  local probe="$E2E_DIR/probe.png"
  import -window "$E2E_WINDOW" -depth 8 "png:$probe" 2>/dev/null &&
    [ "$(count_colour "$probe" 240 174 540 20 44 47 140 6)" -gt 8000 ]
}

# wait_drawn: waits (up to 20 s, for a busy machine) until the first frames are on the screen:
# the worksheet's panel and the logo.
wait_drawn() {
  local i probe="$E2E_DIR/probe.png"
  for ((i = 0; i < 100; i++)); do
    if import -window "$E2E_WINDOW" -depth 8 "png:$probe" 2>/dev/null &&
      [ "$(pixel "$probe" 30 600)" = "231,231,231" ] &&
      [ "$(count_colour "$probe" 606 675 296 75 200 200 200 0)" -lt 10000 ]; then
      settle 0.3
      return 0
    fi
    sleep 0.2
  done
  fail "the window was not drawn"
}

# How long a key or button is held by the held forms (press_key, click, drag): as a hand holds
# them, for a few frames.
E2E_HOLD="${E2E_HOLD:-0.15}"

# Lets a few frames pass.
settle() { sleep "${1:-0.5}"; }

# press_key KEYSYM: holds the key for a few frames.
press_key() {
  xdotool keydown "$1"
  sleep "$E2E_HOLD"
  xdotool keyup "$1"
  sleep 0.1
}

# type_digits DIGITS: one key press per digit.
type_digits() {
  local text="$1" i
  for ((i = 0; i < ${#text}; i++)); do press_key "${text:i:1}"; done
}

# click X Y: a left click at window coordinates, with the button down for a few frames.
click() {
  xdotool mousemove --window "$E2E_WINDOW" "$1" "$2"
  sleep 0.1
  xdotool mousedown 1
  sleep "$E2E_HOLD"
  xdotool mouseup 1
  sleep 0.15
}

# tap_key KEYSYM...: instant key taps, press and release a few milliseconds apart, as
# on-screen keyboards and remote desktops send them.
tap_key() {
  local key
  for key in "$@"; do
    xdotool key --delay 5 "$key"
    sleep 0.05
  done
}

# work_23_by_45: with Create Question's fields open, types 23 and 45 and works the question to
# its end by instant taps, every step right (tens first, as a brand-new start has Input hint on).
work_23_by_45() {
  tap_digits 23
  tap_key Return
  tap_digits 45
  tap_key Return Return
  local step
  for step in 15 13 10 9 5 3 10; do
    tap_digits "$step"
    tap_key Return
  done
}

# tap_digits DIGITS: one instant tap per digit.
tap_digits() {
  local text="$1" i
  for ((i = 0; i < ${#text}; i++)); do tap_key "${text:i:1}"; done
}

# quick_click X Y: an instant click, press and release a few milliseconds apart, as
# tap-to-click on a touchpad sends it; the pointer moves there just before.
quick_click() {
  xdotool mousemove --window "$E2E_WINDOW" "$1" "$2" click 1
  sleep 0.1
}

# drag X1 Y1 X2 Y2: presses at the first point, moves in steps to the second, releases there.
drag() {
  local x1=$1 y1=$2 x2=$3 y2=$4 i
  xdotool mousemove --window "$E2E_WINDOW" "$x1" "$y1"
  sleep 0.1
  xdotool mousedown 1
  sleep "$E2E_HOLD"
  for i in 1 2 3 4 5; do
    xdotool mousemove --window "$E2E_WINDOW" $((x1 + (x2 - x1) * i / 5)) $((y1 + (y2 - y1) * i / 5))
    sleep 0.05
  done
  # A frame must see the pointer at its end point before the release.
  sleep "$E2E_HOLD"
  xdotool mouseup 1
  sleep 0.15
}

# screenshot NAME: saves the window's picture as $E2E_DIR/NAME.png (see shot).
screenshot() {
  import -window "$E2E_WINDOW" -depth 8 "png:$(shot "$1")" || fail "screenshot $1 failed"
}

# shot NAME: the file of a screenshot.
shot() { echo "$E2E_DIR/$1.png"; }

# pixel FILE X Y: prints "r,g,b" of one pixel.
pixel() {
  "$E2E_CONVERT" "$1" -format \
    "%[fx:round(255*p{$2,$3}.r)],%[fx:round(255*p{$2,$3}.g)],%[fx:round(255*p{$2,$3}.b)]" info:
}

# expect_pixel FILE X Y "r,g,b" WHAT
expect_pixel() {
  local got
  got="$(pixel "$1" "$2" "$3")"
  [ "$got" = "$4" ] || fail "$5: pixel ($2, $3) is $got, expected $4"
}

# count_colour FILE X Y W H R G B [TOLERANCE]: pixels of the rectangle within the tolerance
# (default 30 in every channel) of the colour.
count_colour() {
  local tol="${9:-30}"
  "$E2E_CONVERT" "$1" -crop "${4}x${5}+${2}+${3}" +repage -depth 8 txt:- |
    awk -v r="$6" -v g="$7" -v b="$8" -v t="$tol" '
      NR > 1 {
        s = $0; sub(/^[^(]*\(/, "", s); sub(/\).*$/, "", s); split(s, c, ",")
        if (c[1] - r <= t && r - c[1] <= t && c[2] - g <= t && g - c[2] <= t &&
            c[3] - b <= t && b - c[3] <= t) n++
      }
      END { print n + 0 }'
}

# differing FILE1 FILE2 X Y W H: number of pixels of the rectangle that differ between the two.
differing() {
  local a="$E2E_DIR/crop-a.png" b="$E2E_DIR/crop-b.png"
  "$E2E_CONVERT" "$1" -crop "${5}x${6}+${3}+${4}" +repage "$a"
  "$E2E_CONVERT" "$2" -crop "${5}x${6}+${3}+${4}" +repage "$b"
  # compare exits with 1 when the pictures differ; its count is all that matters here.
  { "$E2E_COMPARE" -metric AE "$a" "$b" null: 2>&1 || true; } | awk '{ print int($1) }'
}

# close_window: asks the window to close as the title bar's close button does (a
# WM_DELETE_WINDOW message), which needs no window manager.
close_window() {
  python3 - "$E2E_WINDOW" <<'PY'
import ctypes, ctypes.util, sys

x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                           ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]

class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
window = int(sys.argv[1])
event = Event()
event.xclient.type = 33  # ClientMessage
event.xclient.send_event = 1
event.xclient.window = window
event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.xclient.format = 32
event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
event.xclient.data[1] = 0  # CurrentTime
if not x11.XSendEvent(display, window, 0, 0, ctypes.byref(event)):
    sys.exit("XSendEvent failed")
x11.XFlush(display)
x11.XCloseDisplay(display)
PY
}

# running: whether the program is still running (an ended child stays a zombie until waited for).
running() {
  [ -r "/proc/$E2E_PID/stat" ] || return 1
  local state
  state="$(sed -e 's/^.*) //' "/proc/$E2E_PID/stat" | cut -d' ' -f1)"
  [ "$state" != "Z" ] && [ "$state" != "X" ]
}

# wait_exit SECONDS: waits for the program to end; sets E2E_STATUS to its exit status.
wait_exit() {
  local limit=$(( $1 * 10 )) i
  for ((i = 0; i < limit; i++)); do
    running || break
    sleep 0.1
  done
  running && fail "the program did not end within $1 s"
  E2E_STATUS=0
  wait "$E2E_PID" || E2E_STATUS=$?
  E2E_PID=""
  E2E_WINDOW=""
}

# expect_worked_without_mistake NAME: screenshot NAME shows a finished question: no red in the
# worksheet, the product in the question line.
expect_worked_without_mistake() {
  local red result
  red=$(count_colour "$(shot "$1")" 15 80 712 583 250 50 50 30)
  [ "$red" -eq 0 ] || fail "a step was marked wrong ($red red pixels)"
  result=$(count_colour "$(shot "$1")" 0 0 740 70 150 50 150 30)
  [ "$result" -gt 300 ] || fail "no product in the question line ($result pixels)"
}

# Menu buttons and other places of the window.
NEW_QUESTION=(791 71)
CREATE_QUESTION=(874 71)
RESTART_QUESTION=(957 71)
SETTINGS=(791 154)
HELP=(875 155)
EXIT=(958 155)
