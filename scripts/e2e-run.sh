#!/usr/bin/env bash
# e2e-run.sh [program] [--kill]: one whole run of the program driven from outside by real X input
# (xdotool) on $DISPLAY, in an empty data folder of its own. Each step says what it did and what
# it found; the run ends with the tree found in "Overview.kvb" after a second start.
#   insert a topic, rename it in place, insert two notes with a bold word typed into each, move
#   one note into the topic, undo and redo the move, delete the other note, save, quit by the menu,
#   start again. With --kill the first run is killed with SIGKILL after the typing and before
#   the save; the second start must bring the typing back from the journal.
# Watch it on a real display: DISPLAY=:0 scripts/e2e-run.sh
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$root/build-test/korvane}")
mode=${2:-}
[ -x "$program" ] || { echo "no program at $program" >&2; exit 2; }
command -v xdotool >/dev/null || { echo "xdotool is not installed" >&2; exit 2; }
[ -n "${DISPLAY:-}" ] || { echo "DISPLAY is not set" >&2; exit 2; }

base=$(mktemp -d "${TMPDIR:-/tmp}/kv-e2e-XXXXXX")
trap 'kill -9 "$pid" 2>/dev/null; rm -rf "$base"' EXIT
mkdir -p "$base/data" "$base/config" "$base/runtime"
chmod 700 "$base/runtime"
export XDG_CONFIG_HOME="$base/config" XDG_RUNTIME_DIR="$base/runtime"
failed=0
step() { echo "STEP $*"; }
fail() { echo "FAIL $*"; failed=1; }

start() {
    (cd "$base/data" && exec "$program" /NOSPLASH) >"$base/program.log" 2>&1 &
    pid=$!
    window=""
    for _ in $(seq 1 300); do
        window=$(xdotool search --pid "$pid" --name '^Korvane' 2>/dev/null | head -1)
        [ -n "$window" ] && break
        sleep 0.2
    done
    [ -n "$window" ] || { fail "start: no main window"; return 1; }
    xdotool windowfocus --sync "$window" 2>/dev/null; xdotool mousemove --window "$window" 300 300 click 1
    sleep 1
    step "start: main window $window"
}
keys() { xdotool key --delay 80 "$@"; sleep 0.4; }
type_text() { xdotool type --delay 40 "$1"; sleep 0.3; }
alive() { kill -0 "$pid" 2>/dev/null; }

start || exit 1
step "insert topic (F11) and rename it in place"
keys F11
type_text "Projects"
keys Return
step "insert first note (F7), type with a bold word"
keys F7
type_text "Alpha"
keys Return
keys Tab
type_text "plain "
keys ctrl+b
type_text "bold"
keys ctrl+b
type_text " text"
keys Escape
step "insert second note (F7)"
keys F7
type_text "Beta"
keys Return
keys Tab
type_text "second "
keys ctrl+b
type_text "strong"
keys ctrl+b
keys Escape
if [ "$mode" = "--kill" ]; then
    sleep 6 # the journal writer's pass
    step "kill -9 before saving"
    kill -9 "$pid"
    wait "$pid" 2>/dev/null
else
    step "move the note Beta into the topic (Ctrl+Alt+Up: Move up into the topic above)"
    keys ctrl+alt+Up
    step "undo and redo the move"
    keys ctrl+z
    keys ctrl+shift+z
    step "delete the note Alpha (Up, Del, Enter at the question)"
    keys Up
    keys Delete
    keys Return
    step "save (Ctrl+S)"
    keys ctrl+s
    sleep 1
    step "quit through File > Exit"
    keys alt+f
    keys x
    for _ in $(seq 1 50); do alive || break; sleep 0.2; done
    if alive; then fail "quit: program still running"; kill -9 "$pid"; fi
    wait "$pid" 2>/dev/null
fi

file="$base/data/Overview.kvb"
[ -f "$file" ] || fail "no Overview.kvb written"
start || exit 1
sleep 2
step "second start: quit through File > Exit"
keys alt+f
keys x
for _ in $(seq 1 50); do alive || break; sleep 0.2; done
alive && { fail "second quit: program still running"; kill -9 "$pid"; }
wait "$pid" 2>/dev/null

# The captions and typed words are stored as plain bytes in an uncompressed data file.
found() { grep -c -a -F "$1" "$file" 2>/dev/null || true; }
for word in Projects Beta; do
    [ "$(found "$word")" != 0 ] && echo "FOUND $word" || fail "missing $word"
done
if [ "$mode" = "--kill" ]; then
    for word in Alpha bold strong; do
        [ "$(found "$word")" != 0 ] && echo "FOUND $word" || fail "missing $word (journal)"
    done
else
    for word in strong; do
        [ "$(found "$word")" != 0 ] && echo "FOUND $word" || fail "missing $word"
    done
    [ "$(found Alpha)" = 0 ] && echo "GONE Alpha" || fail "Alpha still there after delete"
fi
[ "$failed" = 0 ] && echo "RUN PASSED" || { echo "RUN FAILED"; sed 's/^/program: /' "$base/program.log" | tail -20; }
exit "$failed"
