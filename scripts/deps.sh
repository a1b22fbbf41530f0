#!/usr/bin/env bash
# Installs what Pommavel needs on Debian 12 (skips what is there).
#   bash scripts/deps.sh          what building and running need: the compiler, gettext's tools, SFML,
#                                 SQLite, OpenSSL,
#                                 libpq
#   bash scripts/deps.sh --test   that and what testing adds: the test libraries, the headless
#                                 display and its input, the picture tools, the packaging checks,
#                                 PostgreSQL 15 for the school server's tests
set -euo pipefail
packages=(cmake g++ make pkg-config gettext libsfml-dev libsqlite3-dev libssl-dev libpq-dev)
if [ "${1:-}" = "--test" ]; then
  packages+=(sqlite3 libgtest-dev libgmock-dev libbenchmark-dev
             xvfb xauth xdotool x11-utils imagemagick fonts-liberation2 faketime
             clang libclang-rt-14-dev desktop-file-utils appstream dpkg-dev file python3 procps
             postgresql-15 postgresql-common)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
