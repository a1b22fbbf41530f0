#!/usr/bin/env bash
# The grown-ups' PIN in the real window. On the learners' page "Set a PIN for grown-ups" opens
# the PIN card; the PIN is typed twice by keys and kept in the record as a salted hash, never
# the digits. Removing a learner then asks for it: a wrong PIN keeps the card, the right one
# goes on to the removal question, whose Yes removes at once.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
command -v sqlite3 >/dev/null || fail "sqlite3 is missing"

db="$E2E_RUN/resources/progress.db"
sql() { sqlite3 -batch "$db" "$@"; }

NAME_TAG=(985 220)
PIN_BUTTON=(887 40)
SECOND_REMOVE=(537 198)
YES=(417 475)
white="255,255,255"
pin=73915

start_program
note "a second learner written into the record while the program runs"
now=$(date -u +%Y-%m-%dT%H:%M:%S.000Z)
sql "INSERT INTO learners (id, name, created_at) VALUES (2, 'Mia', '$now')" ||
  fail "the learner could not be written"

note "the learners' page: Set a PIN for grown-ups, typed twice by keys"
click "${NAME_TAG[@]}"
settle
click "${PIN_BUTTON[@]}"
settle
screenshot pin-card
expect_pixel "$(shot pin-card)" 320 150 "$white" "the PIN card"
type_digits "$pin"
press_key Return
type_digits "$pin"
press_key Return
settle
[ "$(sql "SELECT count(*) FROM adult_pin")" = "1" ] || fail "no PIN kept in the record"
sql "SELECT salt || hash FROM adult_pin" | grep -q "$pin" && fail "the PIN is kept as typed"
[ "$(sql "SELECT length(hash) FROM adult_pin")" = "64" ] || fail "the PIN is not kept hashed"

note "Remove asks for the PIN: a wrong one keeps the card, the right one asks about removing"
click "${SECOND_REMOVE[@]}"
settle
screenshot remove-pin
expect_pixel "$(shot remove-pin)" 320 150 "$white" "the PIN card before removing"
type_digits 1111
press_key Return
settle
screenshot wrong-pin
expect_pixel "$(shot wrong-pin)" 320 150 "$white" "the card after a wrong PIN"
[ "$(sql "SELECT count(*) FROM learners WHERE id = 2 AND removed_at IS NULL")" = "1" ] ||
  fail "a wrong PIN removed the learner"
type_digits "$pin"
press_key Return
settle
click "${YES[@]}"
settle
[ "$(sql "SELECT count(*) FROM learners WHERE id = 2 AND removed_at IS NULL")" = "0" ] ||
  fail "the learner was not removed after the PIN"

tap_key Escape
settle
quick_click "${EXIT[@]}"
wait_exit 10
[ "$E2E_STATUS" -eq 0 ] || fail "exit status $E2E_STATUS"
echo "PASS"
