#!/usr/bin/env bash
# Joining a class by keys alone. A throwaway PostgreSQL server holds the school's schema with a
# class 4B (code K7Q2) and its pupil Ana (secret word "apple"); a service file in a temporary
# folder names it as the service `pommavel`. F3 opens the learners' page, which now offers
# "Join a class"; Tab reaches it, Return opens the card, the code and the word are typed with
# Tab between them, and Return joins. The card tells the join, the server has this computer
# enrolled for Ana with a login of its own, the login is kept in the data folder with mode 0600
# and the learner is linked to the pupil in the record.
# Runs under `pg_virtualenv -v 15` (started here when no server is named).
if [ -z "${PGHOST:-}" ] && [ -z "${POMMAVEL_E2E_IN_PG:-}" ]; then
  command -v pg_virtualenv >/dev/null || { echo "pg_virtualenv is missing" >&2; exit 1; }
  POMMAVEL_E2E_IN_PG=1 exec pg_virtualenv -v 15 bash "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
for tool in psql sqlite3; do
  command -v "$tool" >/dev/null || fail "$tool is missing"
done

database="pommavel_e2e_$$"
psql -q -v ON_ERROR_STOP=1 -d postgres -c "CREATE DATABASE $database" >/dev/null ||
  fail "no database could be made"
cleanup_database() {
  # The computer's login made by the join goes with the database.
  local roles
  roles="$(psql -q -d "$database" -At -c "SELECT role_name FROM pommavel.machines" 2>/dev/null)"
  psql -q -d postgres -c "DROP DATABASE IF EXISTS $database WITH (FORCE)" >/dev/null
  for role in $roles; do psql -q -d postgres -c "DROP ROLE IF EXISTS \"$role\"" >/dev/null; done
}
trap 'e2e_cleanup; cleanup_database' EXIT

note "the school's schema, a class and a pupil"
# The schema as the program's source holds it (the text between its raw-string markers).
sed -n '/R"sql(/,/)sql"/p' "$E2E_SRC/src/school/SchoolSchema.cpp" |
  sed -e 's/^.*R"sql(//' -e 's/)sql".*$//' > "$E2E_DIR/schema.sql"
PGOPTIONS="-c client_min_messages=warning" \
  psql -q -v ON_ERROR_STOP=1 -d "$database" -f "$E2E_DIR/schema.sql" >/dev/null ||
  fail "the schema could not be made"
psql -q -v ON_ERROR_STOP=1 -d "$database" >/dev/null <<'SQL' || fail "no class could be added"
INSERT INTO pommavel.classes (code, name) VALUES ('K7Q2', '4B');
INSERT INTO pommavel.pupils (class_id, name, word_salt, word_hash)
  SELECT id, 'Ana', 'e2e-salt', encode(sha256(convert_to('e2e-salt' || 'apple', 'UTF8')), 'hex')
  FROM pommavel.classes WHERE code = 'K7Q2';
SQL
cat > "$E2E_DIR/pg_service.conf" <<CONF
[pommavel]
host=$PGHOST
port=$PGPORT
dbname=$database
CONF
mkdir -p "$E2E_DIR/data"

note "the learners' page offers joining; keys alone join"
start_program env -u PGUSER -u PGPASSWORD -u PGDATABASE PGSERVICEFILE="$E2E_DIR/pg_service.conf" \
  XDG_DATA_HOME="$E2E_DIR/data"
tap_key F3
settle 0.5
screenshot page
# One learner: their tile, Rename, Language, Add, Everyone at a glance, Back, the PIN, then Join
# a class.
for _ in 1 2 3 4 5 6 7; do tap_key Tab; settle 0.1; done
screenshot join-focused
tap_key Return
settle 0.3
xdotool type --delay 80 "K7Q2"
tap_key Tab
xdotool type --delay 80 "apple"
screenshot typed
tap_key Return
joined=""
for _ in $(seq 1 100); do
  joined="$(psql -d "$database" -At -c "SELECT count(*) FROM pommavel.enrolments")"
  [ "$joined" = "1" ] && break
  sleep 0.2
done
[ "$joined" = "1" ] || fail "the server has no enrolment for this computer"
settle 1
screenshot joined
note "screenshot of the card: $(shot joined)"

login="$E2E_DIR/data/pommavel/school-login"
[ -f "$login" ] || fail "the computer's login was not kept"
[ "$(stat -c %a "$login")" = "600" ] || fail "the login's file is readable by others"
grep -q "pommavel_m_" "$login" || fail "the kept login is not the computer's"
# The card is closed with Return; the learner is linked, and the page tells the class.
tap_key Return
settle 0.5
screenshot linked
db="$E2E_RUN/resources/progress.db"
for _ in $(seq 1 50); do
  linked="$(sqlite3 -batch "$db" "SELECT class_name || '/' || pupil_name FROM school_links" 2>/dev/null)"
  [ "$linked" = "4B/Ana" ] && break
  sleep 0.2
done
[ "$linked" = "4B/Ana" ] || fail "the learner was not linked to the pupil (got '$linked')"
# "Class 4B" in white at the foot of the learner's tile.
[ "$(count_colour "$(shot linked)" 42 156 290 18 255 255 255 40)" -gt 30 ] ||
  fail "the learner's tile does not tell their class"
tap_key Escape
settle 0.3
quick_click "${EXIT[@]}"
wait_exit 15
[ "$E2E_STATUS" -eq 0 ] || fail "exit status $E2E_STATUS"
note "passed"
