#!/usr/bin/env bash
# The program copes with every asset file missing and with every asset file replaced by
# garbage: each time it starts, draws, takes input, works a typed question (3 x 4) to its end
# and leaves with status 0 through the Exit button, without any crash report on stderr.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

# The X server resets itself when its last client leaves, and a program started during the
# reset finds no display; one idle client held open for the whole script prevents that.
xdotool sleep 100000 &
HOLDER=$!

# Real copies instead of the links into the source tree, so that files can be damaged.
for sub in images fonts sounds; do
  rm "$E2E_RUN/resources/$sub"
  cp -r "$E2E_SRC/resources/$sub" "$E2E_RUN/resources/$sub"
done
trap 'kill "$HOLDER" 2>/dev/null || true; e2e_cleanup' EXIT
PRISTINE="$E2E_DIR/pristine"
mkdir -p "$PRISTINE"
cp -r "$E2E_RUN/resources" "$E2E_RUN/Help" "$PRISTINE/"

# A stand-in opener for the Help command that only records what it was given.
mkdir -p "$E2E_DIR/bin"
OPENED="$E2E_DIR/opened.txt"
cat > "$E2E_DIR/bin/xdg-open" <<SH
#!/bin/sh
printf '%s\n' "\$@" >> '$OPENED'
SH
chmod +x "$E2E_DIR/bin/xdg-open"

# Any failure also shows what the program printed.
fail() {
  echo "FAIL: $*" >&2
  [ -s "$E2E_DIR/program.log" ] && sed -e 's/^/   program: /' "$E2E_DIR/program.log" | tail -n 30 >&2
  exit 1
}

ASSETS=()
for file in "$E2E_SRC"/resources/images/*.png; do ASSETS+=("resources/images/$(basename "$file")"); done
ASSETS+=(resources/fonts/arial.ttf resources/sounds/pop.flac resources/sounds/chime.flac
  Help/help.html)
# For trying out a single file by hand: DAMAGED_ASSETS="Help/help.html" bash damaged-assets.sh ...
if [ -n "${DAMAGED_ASSETS:-}" ]; then read -r -a ASSETS <<< "$DAMAGED_ASSETS"; fi

RESULT_PURPLE=(150 50 150)

# start_damaged: starts the program and waits for its window and its first frame. Unlike
# start_program it looks only at the worksheet's panel, which no asset file draws.
start_damaged() {
  (cd "$E2E_RUN" && exec env PATH="$E2E_DIR/bin:$PATH" "$E2E_BIN") > "$E2E_DIR/program.log" 2>&1 &
  E2E_PID=$!
  E2E_WINDOW="$(timeout 30 xdotool search --sync --onlyvisible --name "^${E2E_TITLE}\$" | head -n 1)" ||
    fail "the window did not appear"
  [ -n "$E2E_WINDOW" ] || fail "the window did not appear"
  xdotool mousemove --window "$E2E_WINDOW" 512 384
  xdotool windowfocus --sync "$E2E_WINDOW" 2>/dev/null || xdotool windowfocus "$E2E_WINDOW"
  local i probe="$E2E_DIR/probe.png"
  for ((i = 0; i < 100; i++)); do
    if import -window "$E2E_WINDOW" -depth 8 "png:$probe" 2>/dev/null &&
      [ "$(pixel "$probe" 30 600)" = "231,231,231" ]; then
      settle 0.3
      return 0
    fi
    sleep 0.2
  done
  fail "the window was not drawn"
}

# garbage FILE: the file's usual signature followed by fixed pseudo-random bytes, so that the
# decoders get past their first check before they meet nonsense.
garbage() {
  python3 - "$1" <<'PY'
import random, sys
path = sys.argv[1]
magic = {".png": b"\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR", ".ttf": b"\x00\x01\x00\x00\x00\x0c",
         ".flac": b"fLaC\x00\x00\x00\x22", ".html": b"<html><body>\x00\xff"}
ending = path[path.rfind("."):]
rng = random.Random(path)
with open(path, "wb") as out:
    out.write(magic.get(ending, b"") + bytes(rng.randrange(256) for _ in range(3000)))
PY
}

# restore: every asset as shipped, and no settings file (so the defaults hold).
restore() {
  rm -rf "$E2E_RUN/resources" "$E2E_RUN/Help"
  cp -r "$PRISTINE/resources" "$PRISTINE/Help" "$E2E_RUN/"
  rm -f "$E2E_RUN/resources/settings.txt"
}

# one_run FILE HOW: starts the program with FILE missing or damaged and works a question.
one_run() {
  local file="$1" how="$2" tag
  tag="$(basename "$file")-$how"
  restore
  if [ "$how" = missing ]; then rm "$E2E_RUN/$file"; else garbage "$E2E_RUN/$file"; fi
  note "$file $how"

  start_damaged
  # A brand-new start asks the child's first name: Return keeps "Learner".
  if first_name_asked; then
    press_key Return
    settle 0.3
  fi

  # Create Question, 3 Tab 4 Return: the question is set up by itself (Autosetup is on);
  # Return starts the work, 12 typed as read (a brand-new start has Input hint on, so the box
  # starts on the carry cell), Return finishes.
  click "${CREATE_QUESTION[@]}"
  type_digits 3
  press_key Tab
  type_digits 4
  press_key Return
  settle 0.2
  press_key Return
  type_digits 12
  press_key Return
  settle
  running || fail "$tag: the program ended while a question was worked"
  screenshot "$tag-finished"
  if [ "$file" != resources/fonts/arial.ttf ]; then
    # The product "12" stands in the question line in the result colour.
    local result
    result=$(count_colour "$(shot "$tag-finished")" 0 0 700 80 "${RESULT_PURPLE[@]}" 30)
    [ "$result" -gt 30 ] || fail "$tag: no result in the question line ($result pixels)"
  fi
  if [ "$file" = Help/help.html ]; then
    rm -f "$OPENED"
    click "${HELP[@]}"
    for _ in $(seq 30); do [ -s "$OPENED" ] && break; sleep 0.1; done
    [ -s "$OPENED" ] || fail "$tag: Help did not hand the page to the opener"
    running || fail "$tag: the program ended after Help"
  fi

  click "${EXIT[@]}"
  wait_exit 5
  [ "$E2E_STATUS" -eq 0 ] || fail "$tag: exit status $E2E_STATUS (log: $(tail -n 5 "$E2E_DIR/program.log"))"
  if grep -Eqi 'AddressSanitizer|LeakSanitizer|runtime error|Segmentation|terminate called|Aborted' \
    "$E2E_DIR/program.log"; then
    fail "$tag: crash report on stderr: $(grep -Ei 'Sanitizer|runtime error|terminate' "$E2E_DIR/program.log" | head -n 3)"
  fi
  rm -f "$(shot "$tag-finished")"
}

started=$SECONDS
runs=0
for file in "${ASSETS[@]}"; do
  for how in missing garbage; do
    one_run "$file" "$how"
    runs=$((runs + 1))
  done
done
echo "PASS: $runs runs over ${#ASSETS[@]} asset files in $((SECONDS - started)) s"
