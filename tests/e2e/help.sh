#!/usr/bin/env bash
# Help hands the absolute path of Help/help.html to the desktop's opener and leaves no zombie;
# an opener that gives up at once brings a short message with the page's path.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

# A stand-in opener, first on PATH, records what it is given.
mkdir -p "$E2E_DIR/bin"
record="$E2E_DIR/opened.txt"
cat > "$E2E_DIR/bin/xdg-open" <<SH
#!/bin/sh
printf '%s\n' "\$#" "\$@" >> '$record'
SH
chmod +x "$E2E_DIR/bin/xdg-open"

start_program env PATH="$E2E_DIR/bin:$PATH"

note "click on Help"
click "${HELP[@]}"
for _ in $(seq 50); do [ -s "$record" ] && break; sleep 0.1; done
[ -s "$record" ] || fail "the opener was not started"
expected="$(printf '1\n%s\n' "$(cd "$E2E_RUN" && pwd -P)/Help/help.html")"
actual="$(cat "$record")"
# The program may see the directory through a symbolic link; compare the real paths.
actual_path="$(sed -n 2p "$record")"
[ "$(sed -n 1p "$record")" = "1" ] || fail "the opener got $(sed -n 1p "$record") arguments"
case "$actual_path" in
  /*/Help/help.html) ;;
  *) fail "the opener got '$actual_path', not an absolute path of Help/help.html" ;;
esac
[ "$(realpath "$actual_path")" = "$(realpath "$E2E_RUN/Help/help.html")" ] ||
  fail "the opener got '$actual', expected '$expected'"

note "no zombie is left"
settle 0.5
zombies="$(ps -o pid=,stat= --ppid "$E2E_PID" | awk '$2 ~ /^Z/' || true)"
[ -z "$zombies" ] || fail "zombie children remain: $zombies"
running || fail "the program ended after Help"

note "a second click opens it again"
click "${HELP[@]}"
for _ in $(seq 50); do [ "$(wc -l < "$record")" -ge 4 ] && break; sleep 0.1; done
[ "$(wc -l < "$record")" -eq 4 ] || fail "the second click did not start the opener once more"
settle 0.5
zombies="$(ps -o pid=,stat= --ppid "$E2E_PID" | awk '$2 ~ /^Z/' || true)"
[ -z "$zombies" ] || fail "zombie children remain: $zombies"

note "an opener that gives up at once: the window says where the page is"
cat > "$E2E_DIR/bin/xdg-open" <<SH
#!/bin/sh
printf '%s\n' "\$#" "\$@" >> '$record'
exit 4
SH
xdotool mousemove --window "$E2E_WINDOW" 300 600
settle
screenshot before-failure
click "${HELP[@]}"
xdotool mousemove --window "$E2E_WINDOW" 300 600
settle 1
screenshot failure
notice=$(count_colour "$(shot failure)" 752 342 256 30 44 47 140 10)
[ "$notice" -gt 4000 ] || fail "no message that help could not open ($notice pixels of its band)"
outside=$(differing "$(shot before-failure)" "$(shot failure)" 0 0 740 768)
[ "$outside" -eq 0 ] || fail "the message reached over the worksheet ($outside pixels)"
settle 7
screenshot after-failure
gone=$(differing "$(shot before-failure)" "$(shot after-failure)" 0 0 1024 768)
[ "$gone" -eq 0 ] || fail "the message stayed after a few seconds ($gone pixels differ)"

click "${EXIT[@]}"
wait_exit 3
[ "$E2E_STATUS" -eq 0 ] || fail "exit status $E2E_STATUS"
echo "PASS"
