#!/usr/bin/env bash
# A read-only settings file, and a read-only resources folder: the program starts, says
# nothing about it, the choices made on the settings panel hold for the run (Highlight off
# and on again shows in the worksheet), and the file is left exactly as it was (in the
# read-only folder the learning record is not written either). The writer
# looks at the permission bits, so this holds for the superuser too.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

# The X server resets itself when its last client leaves, and a program started during the
# reset finds no display; one idle client held open for the whole script prevents that.
xdotool sleep 100000 &
HOLDER=$!

HIGHLIGHT=(255 209 71)
HIGHLIGHT_TOGGLE=(810 510)
ORIGINAL="$E2E_DIR/settings.original"
# Not in the form the program writes (CR LF, another order, a trailing word), so that any
# rewrite would show.
printf 'Highlight:ON\r\nDifficulty:NOVICE\r\nAutosetup:ON kept\r\nAutozeroes:OFF\r\n' > "$ORIGINAL"

restore_permissions() {
  kill "$HOLDER" 2>/dev/null || true
  chmod u+w "$E2E_RUN/resources" "$E2E_RUN/resources/settings.txt" 2>/dev/null || true
  e2e_cleanup
}
trap restore_permissions EXIT

# settings_listing: what the resources folder holds (name, type, mode, size, time, link),
# leaving out the learning record, which the program keeps beside the settings whenever the
# folder can be written.
settings_listing() {
  find "$E2E_RUN/resources" -mindepth 1 -maxdepth 1 ! -name 'progress.db*' \
    -printf '%f %y %m %s %T@ %l\n' | sort
}

# highlighted NAME: pixels of the highlight colour in the grid of screenshot NAME.
highlighted() { count_colour "$(shot "$1")" 171 100 500 450 "${HIGHLIGHT[@]}" 20; }

# one_case WHAT: runs the program against the prepared tree and checks it.
one_case() {
  local what="$1" before_listing after_listing
  before_listing="$(settings_listing)"
  note "$what"
  start_program

  # Start the work with Highlight on (from the file): the digits being multiplied are marked.
  press_key Return
  settle
  screenshot "$what-on"
  [ "$(highlighted "$what-on")" -gt 100 ] || fail "$what: no highlight while Highlight is on"

  note "$what: Highlight off on the settings panel"
  click "${SETTINGS[@]}"
  click "${HIGHLIGHT_TOGGLE[@]}"
  settle
  screenshot "$what-off"
  [ "$(highlighted "$what-off")" -lt 20 ] || fail "$what: still highlighted after Highlight was switched off"

  note "$what: and on again"
  click "${HIGHLIGHT_TOGGLE[@]}"
  settle
  screenshot "$what-on-again"
  [ "$(highlighted "$what-on-again")" -gt 100 ] || fail "$what: no highlight after Highlight was switched on again"

  click "${EXIT[@]}"
  wait_exit 5
  [ "$E2E_STATUS" -eq 0 ] || fail "$what: exit status $E2E_STATUS"

  cmp -s "$ORIGINAL" "$E2E_RUN/resources/settings.txt" || fail "$what: the settings file was changed"
  after_listing="$(settings_listing)"
  [ "$before_listing" = "$after_listing" ] ||
    fail "$what: the resources folder changed:"$'\n'"$before_listing"$'\n'"---"$'\n'"$after_listing"
  if grep -Eiv '^Setting vertical sync not supported$' "$E2E_DIR/program.log" |
    grep -Eiq 'settings|permission|denied|read-only|error'; then
    fail "$what: the program complained: $(cat "$E2E_DIR/program.log")"
  fi
}

cp "$ORIGINAL" "$E2E_RUN/resources/settings.txt"
chmod 444 "$E2E_RUN/resources/settings.txt"
one_case "read-only file"

chmod 644 "$E2E_RUN/resources/settings.txt"
chmod 555 "$E2E_RUN/resources"
full_listing="$(ls -la --time-style=full-iso "$E2E_RUN/resources")"
one_case "read-only folder"
# In a read-only folder the record is not kept either: nothing at all has changed.
[ "$(ls -la --time-style=full-iso "$E2E_RUN/resources")" = "$full_listing" ] ||
  fail "read-only folder: the record changed the folder"

echo "PASS"
