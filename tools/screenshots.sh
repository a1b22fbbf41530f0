#!/usr/bin/env bash
# Makes the help page's pictures (Help/images/*.png) and the README's screenshot
# (docs/screenshot.png) from the real program: starts it on a virtual display in a temporary
# working folder with known settings, types the question 23 x 45 through Create Question,
# drags 23 above 45 into the grid, works the question step by step with real key presses and
# captures the window on the way.
# Usage: tools/screenshots.sh [path to a built pommavel]
#   Without an argument the program is built in ${SHOTS_BUILD_DIR:-/tmp/pommavel-shots-build}.
set -euo pipefail

src=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

if [ $# -ge 1 ]; then
    program=$(realpath "$1")
else
    build=${SHOTS_BUILD_DIR:-${TMPDIR:-/tmp}/pommavel-shots-build}
    cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPOMMAVEL_TESTS=OFF >/dev/null
    cmake --build "$build" --target pommavel -j2 >/dev/null
    program=$build/pommavel
fi
[ -x "$program" ] || { echo "no program at $program" >&2; exit 1; }

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$program"
fi
export ALSOFT_DRIVERS=null

# A working folder of its own: links to the source tree's assets, and the default settings
# except Setup, which is off so that the pictures show the numbers being dragged (in the order
# automatic set-up would give them: 45 on top), and Input hint, off so that each step is typed
# units first as in the help's worked example.
tree=$(mktemp -d "${TMPDIR:-/tmp}/pommavel-shots.XXXXXX")
pid=""
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$tree"
}
trap cleanup EXIT
mkdir -p "$tree/resources" "$tree/shots"
for sub in images fonts sounds; do
    ln -s "$src/resources/$sub" "$tree/resources/$sub"
done
ln -s "$src/Help" "$tree/Help"
printf '%s\n' Difficulty:BEGINNER Autosetup:OFF Direction:RTOL Autozeroes:ON Highlight:ON \
    Crosscarry:ON Inputhint:OFF Hints:ON Coach:OFF >"$tree/resources/settings.txt"

(cd "$tree" && exec "$program") >"$tree/program.log" 2>&1 &
pid=$!
wid=$(timeout 30 xdotool search --sync --name '^Tallowick - Pommavel$' | head -n 1) ||
    { cat "$tree/program.log" >&2; echo "the window did not appear" >&2; exit 1; }
sleep 1

# The program polls the keyboard state when a key event arrives, so every key is held for a
# moment instead of being tapped.
press() {
    local key
    for key in "$@"; do
        xdotool keydown "$key"
        sleep 0.05
        xdotool keyup "$key"
        sleep 0.1
    done
}

# Left click at a window position; a press is taken once per frame, so it is held briefly too.
click() {
    xdotool mousemove --window "$wid" "$1" "$2"
    sleep 0.2
    xdotool mousedown 1
    sleep 0.05
    xdotool mouseup 1
    sleep 0.3
}

# Drags with the left button from one window position to another, in small moves so that
# the program follows the pointer frame by frame.
drag() {
    local x=$1 y=$2 tx=$3 ty=$4 i
    xdotool mousemove --window "$wid" "$x" "$y"
    sleep 0.2
    xdotool mousedown 1
    sleep 0.2
    for i in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove --window "$wid" $((x + (tx - x) * i / 10)) $((y + (ty - y) * i / 10))
        sleep 0.05
    done
    sleep 0.3
    xdotool mouseup 1
    sleep 0.3
}

# Fills the progress record with two weeks of practice through its public format: a few
# questions on most days, often with a slip on 7 x 8, and three questions earlier today. The
# program has made the file already; it sees the rows at its next write.
fill_record() {
    python3 - "$1" <<'PY'
import datetime, random, sqlite3, sys
db = sqlite3.connect(sys.argv[1], timeout=10)
rng = random.Random(1502)
now = datetime.datetime.now(datetime.timezone.utc)
def stamp(t):
    return t.strftime("%Y-%m-%dT%H:%M:%S.") + "%03dZ" % (t.microsecond // 1000)
levels = ["BEGINNER", "NOVICE", "INTERMEDIATE", "TYPED"]
for day in range(13, -1, -1):
    if day in (4, 9, 10):
        continue  # days off
    count = 3 if day == 0 else 2 + (day * 5) % 4
    for n in range(count):
        start = now - datetime.timedelta(days=day, hours=2, minutes=15 * (count - n))
        if day == 0:
            start = now - datetime.timedelta(minutes=30 + 8 * (count - n))
        facts = [(rng.randint(2, 9), rng.randint(2, 9)) for _ in range(6)] + [(7, 8)]
        # Each question its own two numbers: the same numbers again on a day count once.
        first, second = rng.randint(12, 98), rng.randint(12, 98)
        wrong = 0
        rows = []
        for i, (a, b) in enumerate(facts):
            # Fewer slips as the days go by; 7 x 8 stays the hardest.
            slip = rng.random() < (0.6 if (a, b) == (7, 8) else 0.02 * day)
            at = stamp(start + datetime.timedelta(seconds=9 * i + 4))
            if slip:
                wrong += 1
                kind = "table_slip" if (a, b) == (7, 8) else rng.choice(["carry_not_added", "carry_missing", "adding_slip"])
                rows.append((at, 10 - i, a, b, a * b, a * b + 1, 0, kind))
            rows.append((at, 10 - i, a, b, a * b, a * b, 1, None))
        db.execute(
            "INSERT INTO questions (started_at, finished_at, first, second, source, direction,"
            " autozeroes, highlight, crosscarry, inputhint, hints, product, mistakes, outcome)"
            " VALUES (?, ?, ?, ?, ?, 'RTOL', 1, 1, 1, 0, 1, ?, ?, 'finished')",
            (stamp(start), stamp(start + datetime.timedelta(minutes=2)), first, second,
             levels[(day + n) % len(levels)], first * second, wrong))
        question = db.execute("SELECT last_insert_rowid()").fetchone()[0]
        for at, column, a, b, expected, typed, correct, kind in rows:
            db.execute(
                "INSERT INTO steps (question_id, at, phase, grid_row, grid_column, upper_digit,"
                " lower_digit, carry_in, expected, typed, units_typed, carry_typed, correct,"
                " mistake, seconds) VALUES (?, ?, 'multiply', 4, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?)",
                (question, at, column, a, b, expected, typed, typed % 10,
                 typed // 10 if typed > 9 else None, correct, kind, 6.5))
db.commit()
PY
}

# Four more learners of one family through the public format, with a few days of practice each
# (one never practised), and the first learner named Mia.
add_learners() {
    python3 - "$1" <<'PY'
import datetime, random, sqlite3, sys
db = sqlite3.connect(sys.argv[1], timeout=10)
rng = random.Random(2612)
now = datetime.datetime.now(datetime.timezone.utc)
def stamp(t):
    return t.strftime("%Y-%m-%dT%H:%M:%S.") + "%03dZ" % (t.microsecond // 1000)
db.execute("UPDATE learners SET name = 'Mia' WHERE id = 1")
family = [("Zo\u00eb", "Difficulty:NOVICE\n", [1, 3]), ("\u0141ukasz", "Difficulty:EXPERT\n", [2, 5]),
          ("S\u00f8ren", "", []), ("Jos\u00e9", "Difficulty:BEGINNER\n", [20])]
for name, settings, days in family:
    db.execute("INSERT INTO learners (name, created_at, settings) VALUES (?, ?, ?)",
               (name, stamp(now - datetime.timedelta(days=30)), settings))
    learner = db.execute("SELECT last_insert_rowid()").fetchone()[0]
    for day in days:
        for n in range(3 + day % 4):
            start = now - datetime.timedelta(days=day, hours=1, minutes=10 * n)
            first, second = rng.randint(12, 98), rng.randint(3, 9)
            db.execute(
                "INSERT INTO questions (started_at, finished_at, first, second, source, direction,"
                " autozeroes, highlight, crosscarry, inputhint, hints, product, outcome, learner_id)"
                " VALUES (?, ?, ?, ?, 'NOVICE', 'RTOL', 1, 1, 1, 0, 1, ?, 'finished', ?)",
                (stamp(start), stamp(start + datetime.timedelta(minutes=2)), first, second,
                 first * second, learner))
            question = db.execute("SELECT last_insert_rowid()").fetchone()[0]
            for column in range(6):
                a, b = rng.randint(2, 9), rng.randint(2, 9)
                right = rng.random() > 0.2
                db.execute(
                    "INSERT INTO steps (question_id, at, phase, grid_row, grid_column, upper_digit,"
                    " lower_digit, expected, typed, correct, mistake, seconds)"
                    " VALUES (?, ?, 'multiply', 4, ?, ?, ?, ?, ?, ?, ?, 6.5)",
                    (question, stamp(start), 10 - column, a, b, a * b,
                     a * b if right else a * b + 1, 1 if right else 0,
                     None if right else "table_slip"))
db.commit()
PY
}
# Parks the pointer on the title artwork, where it hovers over nothing.
park() {
    xdotool mousemove --window "$wid" 150 730
    sleep 0.5
}

# Parks the pointer in the top-right corner, clear of every button of the learners' page.
park_aside() {
    xdotool mousemove --window "$wid" 1010 10
    sleep 0.5
}

# Captures the window, or a WIDTHxHEIGHT+X+Y part of it, into shots/NAME.
shot() {
    local name=$1 crop=${2:-}
    sleep 0.3
    if [ -n "$crop" ]; then
        import -window "$wid" -crop "$crop" +repage -depth 8 "$tree/shots/$name"
    else
        import -window "$wid" -depth 8 "$tree/shots/$name"
    fi
    echo "captured $name"
}

# The settings file is there, so the first learner is "Learner" without being asked: the name on
# the score card opens the learners' page, where Rename gives them the name Mia (Backspace
# clears the old name first).
click 985 220
click 87 198
for _ in $(seq 30); do
    press BackSpace
done
xdotool type --delay 80 Mia
sleep 0.3
press Return
press Escape

# Create Question: 23, then 45; Return in the second field builds the question. Then 45 from
# the question line into the last column of the grid's first row, and 23 below it.
click 874 71
press 2 3 Tab 4 5 Return
drag 138 30 645 125
drag 40 30 645 175
park
shot setup.png

# A learner's record of the last two weeks beside this session's work, for the score card and
# the progress view: written while the program runs, as another program would write it.
fill_record "$tree/resources/progress.db"

# Start working. Step 1: 5 x 3 = 15 (units 5, then carry 1).
press Return 5 1 Return
# Step 2: 4 x 3 + 1 = 13; answering 12 leaves out the carry, which is marked wrong as well,
# and the hint card asks about it. A second wrong try shows the step worked out.
press 2 1 Return
shot wrong-step.png
press 2 1 Return
shot hint-card.png
press 3 1 Return
# The second row's shift zero is written at once; the box waits under 5 x 2.
shot step-highlight.png
# 5 x 2 = 10, 4 x 2 + 1 = 9, then the sum 5, 3, 10: 1035.
press 0 1 Return 9 Return 5 Return 3 Return 0 1 Return
shot finished.png
shot score-card.png 260x125+750+205

# The progress view, opened from the score card, and closed again with Escape.
click 880 260
park
shot progress-view.png
press Escape

# The settings panel with the default settings (Setup switched back on); its background image
# is 265 x 490 at (750, 215).
click 791 154
click 810 360
park
shot settings-panel.png 265x540+750+215

# The coach switched on (the panel's last row), and its plan in the progress view.
click 810 700
click 791 154
click 880 260
park
shot coach-plan.png
press Escape

# Everyone at a glance, from the progress view's button, with the family's learners added.
add_learners "$tree/resources/progress.db"
click 880 260
click 470 702
park
shot everyone-at-a-glance.png
press Escape

# The learners' page from the name on the score card. José is the fifth learner (the second
# column of the second row): his Remove asks first, and Yes takes him away. The four left are
# the page's picture; then Add a learner with a name typed, cancelled with Escape, and Back.
click 985 220
click 537 320
park_aside
shot learners-remove.png 650x320+187+210
click 417 475
park_aside
shot learners-picker.png
click 187 700
# A plain name: xdotool types a letter missing from the keyboard map by binding it for a moment,
# and the program may read the key after it is unbound (the other names come from the record).
xdotool type --delay 80 Oskar
park_aside
shot learners-add.png 650x320+187+210
press Escape
press Escape

# Exit button.
click 958 155
status=0
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || { cat "$tree/program.log" >&2; echo "exit status $status" >&2; exit 1; }
grep -qx 'Autosetup:ON' "$tree/resources/settings.txt" ||
    { echo "the Setup switch did not turn on" >&2; exit 1; }

mkdir -p "$src/Help/images" "$src/docs"
for name in setup.png step-highlight.png wrong-step.png hint-card.png finished.png \
    settings-panel.png score-card.png progress-view.png coach-plan.png everyone-at-a-glance.png \
    learners-picker.png learners-add.png learners-remove.png; do
    cp "$tree/shots/$name" "$src/Help/images/$name"
done
cp "$tree/shots/finished.png" "$src/docs/screenshot.png"
echo "pictures written to Help/images/ and docs/screenshot.png"
