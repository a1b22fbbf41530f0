#!/usr/bin/env bash
# Installs Pommavel into a staging prefix and checks the installed files, the desktop entry and
# the AppStream metainfo; then checks the launcher's handling of the per-user working folder
# with a stand-in program, and finally runs the installed program through the launcher the way
# a user would, the second time with the installation read-only.
# Usage: install.sh <built pommavel binary> <source dir>   (needs an X display, or xvfb-run)
set -euo pipefail

program=$(realpath "$1")
source_dir=$(realpath "$2")
build_dir=$(dirname "$program")

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/pommavel-install.XXXXXX")
pid=""
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    chmod -R u+w "$work" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
pass() { echo "ok: $*"; }

stage=$work/stage
share=$stage/share/pommavel

# ---------------------------------------------------------------------------------------------
# Installed files
# ---------------------------------------------------------------------------------------------
cmake --install "$build_dir" --prefix "$stage" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "cmake --install"; }

[ -x "$stage/bin/pommavel" ] || fail "launcher bin/pommavel missing or not executable"
head -n 1 "$stage/bin/pommavel" | grep -qx '#!/bin/sh' || fail "launcher is not a sh script"
sh -n "$stage/bin/pommavel" || fail "launcher has sh syntax errors"
[ -x "$stage/lib/pommavel/pommavel" ] || fail "program lib/pommavel/pommavel missing"
[ "$(head -c 4 "$stage/lib/pommavel/pommavel" | od -An -c | tr -d ' ')" = '177ELF' ] ||
    fail "lib/pommavel/pommavel is not a program"

# Every image, font (with its licence), sound and help file of the source tree is installed,
# with the compiled catalogue of every language that has one, and nothing else lands in the
# data folder: no settings file in particular.
expected=$(cd "$source_dir" && {
    find resources/images resources/fonts resources/sounds Help -type f ! -name '.*'
    for po in po/*.po; do
        [ -e "$po" ] && echo "resources/locale/$(basename "$po" .po)/LC_MESSAGES/pommavel.mo"
    done
} | sort)
installed=$(cd "$share" && find . -type f | sed 's|^\./||' | sort)
[ "$expected" = "$installed" ] ||
    fail "installed data differ from the source tree:
$(diff <(echo "$expected") <(echo "$installed"))"
ls "$share"/resources/fonts/*.ttf >/dev/null 2>&1 || fail "no font installed"
ls "$share"/resources/fonts/ | grep -qi 'licen[cs]e' || fail "no font licence installed"
[ ! -e "$share/resources/settings.txt" ] || fail "a settings file was installed"
copyright=$stage/share/doc/pommavel/copyright
[ -f "$copyright" ] || fail "no copyright file installed"
grep -q '^License: MIT$' "$copyright" && grep -q '^ Copyright (c) 2026 The Pommavel developers$' "$copyright" ||
    fail "the copyright file does not give the MIT licence"
grep -q '^License: OFL-1.1$' "$copyright" || fail "the copyright file lacks the font's licence"
pass "program, launcher, resources, help and licences installed"

desktop=$stage/share/applications/pommavel.desktop
metainfo=$stage/share/metainfo/io.github.tallowick.Pommavel.metainfo.xml
[ -f "$desktop" ] || fail "desktop entry missing"
[ -f "$metainfo" ] || fail "metainfo missing"
desktop-file-validate "$desktop" || fail "desktop-file-validate"
grep -qx 'Exec=pommavel' "$desktop" || fail "desktop entry does not run pommavel"
grep -qx 'Icon=pommavel' "$desktop" || fail "desktop entry does not use the pommavel icon"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
grep -q '<project_license>MIT</project_license>' "$metainfo" || fail "metainfo does not say MIT"
grep -q '<launchable type="desktop-id">pommavel.desktop</launchable>' "$metainfo" ||
    fail "metainfo does not launch pommavel.desktop"
for size in 32 64 128 256; do
    icon=$stage/share/icons/hicolor/${size}x${size}/apps/pommavel.png
    [ -f "$icon" ] || fail "icon ${size}x${size} missing"
    [ "$(identify -format '%m %wx%h' "$icon")" = "PNG ${size}x${size}" ] ||
        fail "icon ${size}x${size} is not a ${size} px PNG"
done
pass "desktop entry, metainfo and icons"

# ---------------------------------------------------------------------------------------------
# Launcher, with a stand-in program that records where and how it was started
# ---------------------------------------------------------------------------------------------
fake=$work/fake
mkdir -p "$fake/bin" "$fake/lib/pommavel" "$fake/share/pommavel/Help" \
    "$fake/share/pommavel/resources/images" "$fake/share/pommavel/resources/fonts" \
    "$fake/share/pommavel/resources/sounds"
cp "$stage/bin/pommavel" "$fake/bin/pommavel"
cat >"$fake/lib/pommavel/pommavel" <<'EOF'
#!/bin/sh
{ echo "$$"; pwd -P; printf '%s\n' "$@"; } >"$STUB_OUT"
EOF
chmod +x "$fake/lib/pommavel/pommavel"
fake_data=$(cd -P "$fake/share/pommavel" && pwd -P)

# Runs a launcher with the given environment assignments and arguments (after "--"), checks
# that it replaced itself by the program, and leaves the program's working directory in
# $stub_cwd and its arguments in $stub_args.
run_stub() {
    local launcher=$1
    shift
    local -a env_args=()
    while [ "$1" != "--" ]; do
        env_args+=("$1")
        shift
    done
    shift
    rm -f "$work/stub.out"
    env -u XDG_DATA_HOME STUB_OUT="$work/stub.out" "${env_args[@]}" "$launcher" "$@" \
        2>"$work/stub.err" &
    local launched=$!
    wait "$launched" || { cat "$work/stub.err" >&2; fail "launcher failed"; }
    [ -f "$work/stub.out" ] || fail "launcher did not start the program"
    [ "$(sed -n 1p "$work/stub.out")" = "$launched" ] ||
        fail "launcher did not exec the program (it kept a shell around it)"
    stub_cwd=$(sed -n 2p "$work/stub.out")
    stub_args=$(sed -n '3,$p' "$work/stub.out")
}

# Checks the links of a prepared working folder.
check_links() {
    local dir=$1 data=$2 name
    for name in resources/images resources/fonts resources/sounds Help; do
        [ -L "$dir/$name" ] || fail "$dir/$name is not a link"
        [ "$(readlink -f "$dir/$name")" = "$(readlink -f "$data/$name")" ] ||
            fail "$dir/$name does not lead to $data/$name"
    done
    [ -d "$dir/resources" ] && [ ! -L "$dir/resources" ] ||
        fail "$dir/resources is not a folder of its own"
}

home1="$work/home with spaces"
mkdir -p "$home1"
run_stub "$fake/bin/pommavel" HOME="$home1" -- "two words" '$HOME' '*'
[ "$stub_cwd" = "$(cd -P "$home1" && pwd -P)/.local/share/pommavel" ] ||
    fail "default working folder: got $stub_cwd"
[ "$stub_args" = "$(printf '%s\n' "two words" '$HOME' '*')" ] || fail "arguments not passed intact"
check_links "$home1/.local/share/pommavel" "$fake_data"
pass "launcher: HOME with spaces, default data folder, arguments, exec"

xdg="$work/data home"
run_stub "$fake/bin/pommavel" HOME="$home1" XDG_DATA_HOME="$xdg" --
[ "$stub_cwd" = "$(cd -P "$xdg" && pwd -P)/pommavel" ] || fail "XDG_DATA_HOME not used"
check_links "$xdg/pommavel" "$fake_data"
(cd "$work" && run_stub "$fake/bin/pommavel" HOME="$home1" XDG_DATA_HOME="relative" --
    [ ! -e "$work/relative" ] || fail "a relative XDG_DATA_HOME was used"
    [ "$stub_cwd" = "$(cd -P "$home1" && pwd -P)/.local/share/pommavel" ] ||
        fail "relative XDG_DATA_HOME: got $stub_cwd")
pass "launcher: XDG_DATA_HOME absolute used, relative ignored"

# Started through a link from another folder, as from a PATH folder of links.
mkdir -p "$work/links"
ln -s "../fake/bin/pommavel" "$work/links/pommavel"
home2=$work/home2
mkdir -p "$home2"
run_stub "$work/links/pommavel" HOME="$home2" --
check_links "$home2/.local/share/pommavel" "$fake_data"
pass "launcher: started through a symbolic link"

# Repair: a dangling link is renewed, a stale resources link is replaced by a folder, and the
# user's own files and folders stay as they are.
dir2=$home2/.local/share/pommavel
rm "$dir2/resources/sounds"
ln -s "$work/gone/sounds" "$dir2/resources/sounds"
rm "$dir2/Help"
mkdir "$dir2/Help"
echo "my notes" >"$dir2/Help/notes.html"
echo "keep me" >"$dir2/mine.txt"
run_stub "$fake/bin/pommavel" HOME="$home2" --
[ "$(readlink -f "$dir2/resources/sounds")" = "$fake_data/resources/sounds" ] ||
    fail "dangling sounds link not repaired"
[ "$(cat "$dir2/Help/notes.html")" = "my notes" ] || fail "user's Help folder touched"
[ "$(cat "$dir2/mine.txt")" = "keep me" ] || fail "user's file touched"
mv "$dir2/resources" "$work/old-resources"
ln -s "$fake/share/pommavel/resources" "$dir2/resources"
run_stub "$fake/bin/pommavel" HOME="$home2" --
[ ! -L "$dir2/resources" ] && [ -d "$dir2/resources" ] || fail "resources link not replaced"
[ -d "$fake/share/pommavel/resources/images" ] || fail "installation damaged by the repair"
[ ! -e "$fake/share/pommavel/resources/images/images" ] || fail "link written into installation"
pass "launcher: repairs its links, keeps the user's files"

# Installed for one user with the prefix ~/.local, the data folder is the working folder
# itself: its real folders are used as they are, and no link is made inside them.
home3=$work/home3
mkdir -p "$home3"
cp -a "$fake" "$home3/.local"
run_stub "$home3/.local/bin/pommavel" HOME="$home3" --
[ "$stub_cwd" = "$(cd -P "$home3" && pwd -P)/.local/share/pommavel" ] ||
    fail "~/.local install: got $stub_cwd"
links=$(find "$home3/.local/share/pommavel" -type l)
[ -z "$links" ] || fail "~/.local install: links made inside the installation: $links"
pass "launcher: installed with the prefix ~/.local"

# A broken installation is reported, not run.
rm "$fake/lib/pommavel/pommavel"
if env -u XDG_DATA_HOME HOME="$home2" "$fake/bin/pommavel" 2>"$work/stub.err"; then
    fail "launcher succeeded without a program"
fi
grep -q 'program not found' "$work/stub.err" || fail "missing program not reported"
pass "launcher: missing program reported"

# ---------------------------------------------------------------------------------------------
# The installed program, run through the launcher
# ---------------------------------------------------------------------------------------------
home="$work/user home"
mkdir -p "$home"
userdir=$home/.local/share/pommavel
settings=$userdir/resources/settings.txt

window_title='^Tallowick - Pommavel$'
defaults='Difficulty:BEGINNER
Autosetup:ON
Direction:RTOL
Autozeroes:ON
Highlight:ON
Crosscarry:ON
Inputhint:ON
Hints:ON
Coach:ON
Largecarries:ON'

# Starts the installed launcher and waits for the window; sets $pid and $wid.
start_program() {
    env -u XDG_DATA_HOME HOME="$home" "$stage/bin/pommavel" >"$work/program.log" 2>&1 &
    pid=$!
    wid=$(timeout 30 xdotool search --sync --name "$window_title" | head -n 1) ||
        { cat "$work/program.log" >&2; fail "no window \"Tallowick - Pommavel\" appeared"; }
    [ "$(readlink -f "/proc/$pid/cwd")" = "$(readlink -f "$userdir")" ] ||
        fail "program does not run in $userdir"
}

# Waits until the settings file holds its nine lines (the program rewrites it at start-up; a
# brand-new start adds the large carries' line).
wait_for_settings() {
    local tries=0
    until [ -f "$settings" ] && [ "$(wc -l <"$settings")" -ge 9 ]; do
        tries=$((tries + 1))
        [ "$tries" -le 100 ] || fail "settings file not written: $(cat "$settings" 2>&1)"
        sleep 0.1
    done
}

# Clicks the Exit button and checks the program ends with status 0.
exit_program() {
    xdotool mousemove --window "$wid" 958 155
    sleep 0.2
    xdotool mousedown 1
    sleep 0.05
    xdotool mouseup 1
    local tries=0
    while kill -0 "$pid" 2>/dev/null; do
        tries=$((tries + 1))
        [ "$tries" -le 100 ] || fail "program still running 10 s after Exit"
        sleep 0.1
    done
    local status=0
    wait "$pid" || status=$?
    pid=""
    [ "$status" -eq 0 ] || { cat "$work/program.log" >&2; fail "program exit status $status"; }
}

start_program
wait_for_settings
check_links "$userdir" "$share"
[ -f "$settings" ] && [ ! -L "$settings" ] || fail "settings.txt is not a file of the user's own"
[ "$(cat "$settings")" = "$defaults" ] ||
    fail "fresh settings file is not the default one: $(cat "$settings")"
# A brand-new start asks the child's first name, and the card takes every click: Return keeps
# "Learner".
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
sleep 0.5
xdotool key --delay 5 Return
sleep 0.3
exit_program
pass "first start: window, working folder, default settings, Exit"

# Second start with a read-only installation and the user's own (hand-edited) settings: the
# program reads them and writes them back in full, and nothing in the installation changes.
chmod -R a-w "$share"
touch "$work/marker"
sleep 0.05
printf 'Difficulty:EXPERT\nHighlight:OFF\n' >"$settings"
start_program
wait_for_settings
# A file without a Coach line reads as Coach OFF.
# (A brand-new start has Input hint on with Coach; the file read over the program's own
# defaults has it off, and the carries as drawn before.)
edited=$(echo "$defaults" | sed -e '/^Largecarries:/d' -e 's/^Difficulty:.*/Difficulty:EXPERT/' -e 's/^Highlight:.*/Highlight:OFF/' \
    -e 's/^Inputhint:.*/Inputhint:OFF/' -e 's/^Coach:.*/Coach:OFF/')
[ "$(cat "$settings")" = "$edited" ] || fail "user's settings not kept: $(cat "$settings")"
exit_program
changed=$(find "$stage" -newer "$work/marker")
[ -z "$changed" ] || fail "the installation was written to: $changed"
[ ! -e "$share/resources/settings.txt" ] || fail "a settings file appeared in the installation"
pass "second start: read-only installation, user's settings kept, Exit"
