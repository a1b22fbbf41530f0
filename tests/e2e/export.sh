#!/usr/bin/env bash
# Export from the progress view lands where a person looks: with HOME pointing at a folder whose
# user-dirs.dirs names a documents folder, the Export button writes both dated CSV files there,
# and a second export the same day writes "-2" files beside them without touching the first.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

home="$E2E_DIR/home"
documents="$home/Papiere"
mkdir -p "$home/.config" "$documents"
printf '%s\n' '# written by xdg-user-dirs-update' 'XDG_DOCUMENTS_DIR="$HOME/Papiere"' \
  > "$home/.config/user-dirs.dirs"
day=$(date +%F)

start_program env -u XDG_CONFIG_HOME HOME="$home"

note "work 12 x 3 so the record holds a question"
quick_click "${CREATE_QUESTION[@]}"
tap_digits 12
tap_key Return
tap_digits 3
tap_key Return Return
settle
tap_digits 6
tap_key Return
tap_digits 3
tap_key Return
settle

note "open the progress view and export twice"
quick_click 880 260
settle
quick_click 802 28
settle 1
[ -f "$documents/pommavel-questions-$day.csv" ] || fail "no questions file in $documents: $(ls "$documents")"
[ -f "$documents/pommavel-steps-$day.csv" ] || fail "no steps file in $documents: $(ls "$documents")"
grep -q '^1,.*,12,3,' "$documents/pommavel-questions-$day.csv" || fail "the question is not in the export"
first=$(md5sum < "$documents/pommavel-questions-$day.csv")
quick_click 802 28
settle 1
[ -f "$documents/pommavel-questions-$day-2.csv" ] || fail "no second questions file: $(ls "$documents")"
[ -f "$documents/pommavel-steps-$day-2.csv" ] || fail "no second steps file: $(ls "$documents")"
[ "$(md5sum < "$documents/pommavel-questions-$day.csv")" = "$first" ] || fail "the first export changed"
# Beside the two raw files, the parent's: the question in plain words.
parents="$documents/pommavel-for-parents-$day.csv"
[ -f "$parents" ] || fail "no file for parents: $(ls "$documents")"
grep -q ',12 x 3,36,36,.*,none,1'$'\r''$' "$parents" || fail "the question is not in the parent's file: $(cat "$parents")"
count=$(ls -A "$documents" | wc -l)
[ "$count" -eq 6 ] || fail "$count files in the documents folder: $(ls -A "$documents")"
[ -z "$(ls -A "$E2E_RUN" | grep -i csv || true)" ] || fail "CSV files in the working folder"

tap_key Escape
quick_click "${EXIT[@]}"
wait_exit 5
[ "$E2E_STATUS" -eq 0 ] || fail "exit status $E2E_STATUS"
echo "PASS"
