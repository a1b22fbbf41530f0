#!/usr/bin/env bash
# The school's server over TLS: with a service file that asks for verify-full and names the
# school's CA, pommavel-school reaches the server and a teacher's login (its password in a
# .pgpass) reads the class report; with another CA, or a host name the certificate does not
# name, the connection is refused. Runs under `pg_virtualenv -v 15` (the throwaway cluster's
# TLS settings are put back afterwards).
# Usage: school-ssl.sh <path-to-pommavel> <source-dir>
set -euo pipefail

school="$(cd "$(dirname "$1")" && pwd)/pommavel-school"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
note() { echo "-- $*"; }

[ -n "${PGHOST:-}" ] && [ -n "${PGPORT:-}" ] ||
  fail "no PostgreSQL server: run under pg_virtualenv -v 15"
[ -x "$school" ] || fail "$school is not built"

work=$(mktemp -d "${TMPDIR:-/tmp}/pommavel-school-ssl.XXXXXX")
db="pommavel_ssl_$(od -An -N6 -tx1 /dev/urandom | tr -d ' \n')"
datadir=$(psql -d postgres -Atc "SHOW data_directory")
owner=$(stat -c %U "$datadir")
restored=0
restore() {
  if [ "$restored" -eq 0 ]; then
    restored=1
    psql -d postgres -qAtc "ALTER SYSTEM RESET ssl" -c "ALTER SYSTEM RESET ssl_cert_file" \
      -c "ALTER SYSTEM RESET ssl_key_file" -c "SELECT pg_reload_conf()" >/dev/null || true
    psql -d "$db" -qAtc "SELECT role_name FROM pommavel.teachers" 2>/dev/null |
      while read -r role; do psql -d postgres -qc "DROP ROLE IF EXISTS \"$role\"" || true; done
    psql -d postgres -qc "DROP DATABASE IF EXISTS $db WITH (FORCE)" >/dev/null 2>&1 || true
    rm -f "$datadir/pommavel-test-server.crt" "$datadir/pommavel-test-server.key"
  fi
  if [ -n "${E2E_KEEP:-}" ]; then echo "kept: $work"; else rm -rf "$work"; fi
}
trap restore EXIT

note "a CA, a certificate for localhost signed by it, and a CA of somebody else"
cd "$work"
for ca in ca other-ca; do
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Pommavel test $ca" \
    -keyout "$ca.key" -out "$ca.crt" 2>/dev/null
done
openssl req -newkey rsa:2048 -nodes -subj "/CN=localhost" -keyout server.key \
  -out server.csr 2>/dev/null
printf 'subjectAltName=DNS:localhost\n' >server.ext
openssl x509 -req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial -days 2 \
  -extfile server.ext -out server.crt 2>/dev/null

note "the cluster serves them (the key readable by the server's user only)"
install -m 0644 server.crt "$datadir/pommavel-test-server.crt"
install -m 0600 server.key "$datadir/pommavel-test-server.key"
if [ "$(id -u)" -eq 0 ]; then
  chown "$owner" "$datadir/pommavel-test-server.crt" "$datadir/pommavel-test-server.key"
fi
psql -d postgres -qAt \
  -c "ALTER SYSTEM SET ssl_cert_file = '$datadir/pommavel-test-server.crt'" \
  -c "ALTER SYSTEM SET ssl_key_file = '$datadir/pommavel-test-server.key'" \
  -c "ALTER SYSTEM SET ssl = 'on'" -c "SELECT pg_reload_conf()" >/dev/null
for _ in $(seq 50); do
  [ "$(psql -d postgres -Atc "SHOW ssl_cert_file")" = "$datadir/pommavel-test-server.crt" ] && break
  sleep 0.1
done

note "a school database with a class, a pupil and a teacher"
psql -d postgres -qc "CREATE DATABASE $db"
PGDATABASE=$db "$school" init >/dev/null
code=$(PGDATABASE=$db "$school" add-class "4B")
PGDATABASE=$db "$school" add-pupil "$code" "Ana" >/dev/null
read -r login password < <(PGDATABASE=$db "$school" add-teacher "$code" "Mr Tls")
[ -n "$password" ] || fail "add-teacher printed no password"

service() { # <file> <host> <ca>
  printf '[pommavel]\nhost=%s\nport=%s\ndbname=%s\nsslmode=verify-full\nsslrootcert=%s\n' \
    "$2" "$PGPORT" "$db" "$3" >"$1"
}
service good.conf localhost "$work/ca.crt"
service other.conf localhost "$work/other-ca.crt"
service wrong-host.conf 127.0.0.1 "$work/ca.crt"
printf 'localhost:%s:%s:%s:%s\n' "$PGPORT" "$db" "$login" "$password" >pgpass
chmod 0600 pgpass
# Only the service file and the .pgpass say where and who: nothing from pg_virtualenv.
as_teacher() { # <service file> <command...>
  local file=$1
  shift
  env -u PGHOST -u PGPORT -u PGDATABASE -u PGPASSWORD PGUSER="$login" PGPASSFILE="$work/pgpass" \
    PGSERVICEFILE="$work/$file" PGSERVICE=pommavel "$@"
}

note "verify-full with the school's CA: the teacher's report comes over TLS"
as_teacher good.conf "$school" report "$code" >report.csv 2>report.err ||
  fail "report over TLS: $(cat report.err)"
expected="pupil,questions,right_first_time_percent,last_practised,most_often_wrong
Ana,0,,,"
[ "$(cat report.csv)" = "$expected" ] || fail "report: $(cat report.csv)"
[ "$(as_teacher good.conf psql -Atc "SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()")" = t ] ||
  fail "the connection did not use TLS"

for file in other.conf wrong-host.conf; do
  note "refused with $file"
  if as_teacher "$file" "$school" report "$code" >refused.out 2>refused.err; then
    fail "$file: the report came through"
  fi
  [ ! -s refused.out ] || fail "$file printed: $(cat refused.out)"
  [ "$(wc -l <refused.err)" -eq 1 ] || fail "$file: not one line: $(cat refused.err)"
  grep -q "certificate\|server name" refused.err || fail "$file: $(cat refused.err)"
  ! grep -q "$password" refused.err || fail "$file: the password is in the error"
done
note "passed"
