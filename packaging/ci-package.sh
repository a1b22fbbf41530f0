#!/usr/bin/env bash
# Builds the Debian package in a configured and built build folder, checks its metadata,
# installs it with apt-get, starts the installed program once as a new user would and removes
# the package again. Meant for a throwaway machine (CI) where it runs as root.
# Usage: packaging/ci-package.sh <build dir>
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: $0 <build dir>" >&2; exit 2; }
build_dir=$(realpath "$1")

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
export ALSOFT_DRIVERS=null

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/pommavel-package.XXXXXX")
pid=""
installed=0
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    if [ "$installed" -eq 1 ]; then
        DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get remove -y -qq pommavel >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

sudo_cmd=""
[ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"

# Build the package into a folder of its own, so no older package is picked up.
(cd "$build_dir" && cpack -G DEB -B "$work/deb") >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack -G DEB"; }
debs=("$work"/deb/pommavel_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one package, found: ${debs[*]}"
deb=${debs[0]}
echo "package: $(basename "$deb")"

# Metadata: the SFML and libpq libraries the programs are linked against, section and maintainer.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libsfml-graphics2.5 libsfml-window2.5 libsfml-audio2.5 libsfml-system2.5 libssl3 libpq5 libc6; do
    grep -Eq "(^|, )$lib( |,|$)" <<<"$depends" || fail "Depends lacks $lib"
done
[ "$(dpkg-deb -f "$deb" Section)" = "education" ] || fail "Section is not education"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no Maintainer"
[ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "no Description"
contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/pommavel ./usr/bin/pommavel-school ./usr/lib/pommavel/pommavel \
    ./usr/share/applications/pommavel.desktop \
    ./usr/share/metainfo/io.github.tallowick.Pommavel.metainfo.xml \
    ./usr/share/icons/hicolor/256x256/apps/pommavel.png \
    ./usr/share/pommavel/resources/fonts/arial.ttf \
    ./usr/share/pommavel/resources/fonts/LICENSE-LiberationSans.txt \
    ./usr/share/doc/pommavel/copyright; do
    grep -q " $path\$" <<<"$contents" || fail "package lacks $path"
done
copyright=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/pommavel/copyright)
grep -q '^License: MIT$' <<<"$copyright" || fail "the copyright file names no MIT licence"
grep -q '^ Permission is hereby granted' <<<"$copyright" || fail "the copyright file lacks the MIT text"
grep -q '^License: OFL-1.1$' <<<"$copyright" || fail "the copyright file lacks the font's licence"
if grep -q 'settings\.txt' <<<"$contents"; then
    fail "package ships a settings file"
fi

# Install it the way a user would (apt resolves the dependencies).
(cd "$(dirname "$deb")" && DEBIAN_FRONTEND=noninteractive \
    $sudo_cmd apt-get install -y -qq --no-install-recommends "./$(basename "$deb")") || fail "apt-get install"
installed=1
[ -x /usr/bin/pommavel ] || fail "/usr/bin/pommavel not installed"
/usr/bin/pommavel-school --help | grep -q "add-class NAME" || fail "pommavel-school --help"

# First start of a new user: the window appears and the per-user folder is prepared.
home="$work/new user"
mkdir -p "$home"
env -u XDG_DATA_HOME HOME="$home" /usr/bin/pommavel >"$work/program.log" 2>&1 &
pid=$!
wid=$(timeout 30 xdotool search --sync --name '^Tallowick - Pommavel$' | head -n 1) ||
    { cat "$work/program.log" >&2; fail "no window \"Tallowick - Pommavel\" appeared"; }
settings=$home/.local/share/pommavel/resources/settings.txt
for _ in $(seq 100); do
    [ -f "$settings" ] && [ "$(wc -l <"$settings")" -ge 9 ] && break
    sleep 0.1
done
[ "$(head -n 1 "$settings" 2>/dev/null)" = "Difficulty:BEGINNER" ] ||
    fail "settings file not written in the user's folder"

# A brand-new start asks the child's first name, and the card takes every click: Return keeps
# "Learner".
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
sleep 0.5
xdotool key --delay 5 Return
sleep 0.3

# Exit button.
xdotool mousemove --window "$wid" 958 155
sleep 0.2
xdotool mousedown 1
sleep 0.05
xdotool mouseup 1
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || { cat "$work/program.log" >&2; fail "exit status $status"; }

DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get remove -y -qq pommavel >/dev/null ||
    fail "apt-get remove"
installed=0
[ ! -e /usr/bin/pommavel ] || fail "/usr/bin/pommavel left after removal"
echo "ok: Debian package built, installed, started and removed"
