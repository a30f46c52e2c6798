#!/usr/bin/env bash
# e2e-run.sh [program] [--save|--kill] [tree_dump]: one whole run of the program driven from
# outside by real X input (xdotool, XTest) on $DISPLAY, in an empty data folder of its own. Each
# step says what it did; the run ends with the tree found in "Overview.kvb" after a second start.
#   --save (the default): insert a topic, rename it in place, insert two notes and type into
#   them with a bold word, move one into the topic, undo and redo the move, delete the other
#   note, save and quit through the menus, start again and find exactly that tree and text.
#   --kill: the same up to the typing with journalling on, then SIGKILL before saving, start
#   again (answering the questions of a run that was not closed) and find the typing brought
#   back by the journal.
# tree_dump (built beside the tests) prints the saved tree; without it the captions are looked
# for in the file's bytes. Watch it on a real display: DISPLAY=:0 scripts/e2e-run.sh
#
# The menus are walked by keys: a click on "File", Right to the wanted menu, Down to the wanted
# entry (disabled entries are skipped), Return.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$root/build-test/korvane}")
mode=${2:---save}
dump=${3:-}
[ -x "$program" ] || { echo "no program at $program" >&2; exit 2; }
[ -z "$dump" ] || [ -x "$dump" ] || { echo "no tree dumper at $dump" >&2; exit 2; }
command -v xdotool >/dev/null || { echo "xdotool is not installed" >&2; exit 2; }
# Under ctest the display is the one handed out from its pool ("id:93,slots:1").
pool_variable="CTEST_RESOURCE_GROUP_0_${CTEST_RESOURCE_GROUP_0:-}"
pool_variable=${pool_variable^^}
if [[ "${!pool_variable:-}" =~ id:([0-9]+) ]]; then
    export DISPLAY=":${BASH_REMATCH[1]}"
fi
[ -n "${DISPLAY:-}" ] || { echo "DISPLAY is not set" >&2; exit 2; }
case "$mode" in --save|--kill) ;; *) echo "unknown mode $mode" >&2; exit 2 ;; esac
# Keys and buttons that a test before this one left held are let go first.
xdotool keyup Escape Return Tab space Shift_L Control_L Alt_L Super_L mouseup 1 mouseup 3 >/dev/null 2>&1 || true

failed=0
base=$(mktemp -d "${TMPDIR:-/tmp}/kv-e2e-XXXXXX")
pid=""
# The program's output of a failed run is kept beside the run's folder.
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; [ "$failed" = 0 ] || cp "$base/program.log" "$base.log"; rm -rf "$base"' EXIT
mkdir -p "$base/data" "$base/config" "$base/runtime"
chmod 700 "$base/runtime"
export XDG_CONFIG_HOME="$base/config" XDG_RUNTIME_DIR="$base/runtime" NO_AT_BRIDGE=1 GDK_BACKEND=x11
# The journal is off unless the settings turn it on (the settings file has CR LF line ends).
# The display has no window manager to maximise the window: it gets its normal size from them.
misc='[Misc]\r\nmaximized=0\r\nrestored=0,900,0,640\r\n'
[ "$mode" = "--kill" ] && misc="${misc}AutoFileRecovery=1\r\n"
printf "$misc" > "$base/data/KV.INI"
alive() { kill -0 "$pid" 2>/dev/null; }
fail() { echo "FAIL $*"; failed=1; }
shots=0
step() {
    alive || { fail "the program ended before: $*"; exit 1; }
    echo "STEP $*"
    # E2E_SHOTS=folder keeps a screenshot of the screen before each step: one read of the root
    # window by ImageMagick's import. (xwd -root reads each window of another visual than the
    # root's by itself, and the server blanks what covers it: GTK's windows take another visual,
    # so a dialog over the main window comes out black in xwd's picture though the screen shows it.)
    if [ -n "${E2E_SHOTS:-}" ]; then
        shots=$((shots + 1))
        if command -v import >/dev/null; then
            import -display "$DISPLAY" -window root "$E2E_SHOTS/step$shots.png" 2>/dev/null
        else
            xwd -root -silent -out "$E2E_SHOTS/step$shots.xwd" 2>/dev/null
        fi
    fi
}

# A shown window of the program by its title and size (a pattern; "" for any size).
find_window() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$pid" --name "$1" 2>/dev/null); do
        [ -z "${2:-}" ] && { echo "$w"; return; }
        xdotool getwindowgeometry "$w" | grep -q "Geometry: $2" && { echo "$w"; return; }
    done
}
wait_window() { # title [size] [tries of 0.2 s]
    local w="" i
    for i in $(seq 1 "${3:-300}"); do
        w=$(find_window "$1" "${2:-}")
        [ -n "$w" ] && break
        alive || break
        sleep 0.2
    done
    echo "$w"
}

start() { # [killed]: a start after a run that was killed answers its two questions first
    (cd "$base/data" && exec "$program" /NOSPLASH) >>"$base/program.log" 2>&1 &
    pid=$!
    if [ -n "${1:-}" ]; then
        local question report
        question=$(wait_window '^Safe Mode$' "" 300)
        [ -n "$question" ] || { fail "start: no safe-mode question after the kill"; return 1; }
        sleep 1
        # "Startup Normally" is the button after the default "Start in Safe Mode".
        xdotool windowfocus --sync "$question" key Tab space
        # The crash report question, a "Korvane" window of its own size, comes before the main window.
        for _ in $(seq 1 150); do
            report=""
            for w in $(xdotool search --onlyvisible --pid "$pid" --name '^Korvane$' 2>/dev/null); do
                xdotool getwindowgeometry "$w" | grep -q "Geometry: [89][0-9][0-9]x6[0-9][0-9]" || report=$w
            done
            [ -n "$report" ] && { sleep 1; xdotool windowfocus --sync "$report" key Escape; break; } # No
            [ -n "$(find_window '^Korvane$' '[89][0-9][0-9]x6[0-9][0-9]')" ] && break
            alive || break
            sleep 0.2
        done
    fi
    window=$(wait_window '^Korvane$' '[89][0-9][0-9]x6[0-9][0-9]') # the frame of 900x640 less its borders
    [ -n "$window" ] || { fail "start: no main window"; return 1; }
    # Commands are taken once the start-up has finished, a moment after the window shows.
    sleep 3
    xdotool windowfocus --sync "$window" 2>/dev/null
    sleep 1
    step "start: main window $window"
}
keys() { xdotool key --delay 100 "$@"; sleep 0.6; }
type_text() { xdotool type --delay 60 "$1"; sleep 0.4; }
# menu N KEYS...: the menu N places right of "File", then the keys inside it.
menu() {
    local n=$1 i
    shift
    xdotool mousemove --window "$window" 15 12; xdotool click 1
    sleep 1
    for i in $(seq 1 "$n"); do xdotool key Right; sleep 0.4; done
    for k in "$@"; do xdotool key "$k"; sleep 0.3; done
    sleep 1.5
}
readonly FILE_MENU=0 EDIT_MENU=1 INSERT_MENU=3 SELECTOR_MENU=6
quit() {
    step "$1: quit through File > Exit"
    menu $FILE_MENU Up Up Return
    local i
    for i in $(seq 1 100); do alive || break; sleep 0.2; done
    if alive; then fail "$1: program still running after Exit"; kill -9 "$pid"; fi
    wait "$pid" 2>/dev/null
}
new_item() { # Down count in the Insert menu (1 Note, 2 Topic), caption
    menu $INSERT_MENU $(printf 'Down %.0s' $(seq 1 "$1")) Return
    type_text "$2"
    keys Return
}

start || exit 1
step "insert a topic (Insert > Topic) and type its caption"
new_item 2 "Draft"
step "rename it in place (Enter edits the caption)"
keys Return
keys Home shift+End
type_text "Projects"
keys Return
step "insert a note (Insert > Note), its caption, then its text with a bold word (Ctrl+B)"
new_item 1 "Alpha"
sleep 1
type_text "plain "
keys ctrl+b
type_text "bold"
keys ctrl+b
type_text " text"
step "insert a second note below it, with a bold word"
new_item 1 "Beta"
sleep 1
type_text "second "
keys ctrl+b
type_text "strong"
keys ctrl+b
step "back to the selector (Ctrl+F3), Up to Alpha"
keys ctrl+F3
keys Up

if [ "$mode" = "--kill" ]; then
    sleep 8 # the journal writer's pass
    step "kill -9 before saving"
    kill -9 "$pid"
    wait "$pid" 2>/dev/null
    start killed || exit 1
    step "second start after the kill: \"Startup Normally\" in the safe-mode question, No to the crash report"
    sleep 2
    quit "second start"
    expected=$(printf 'Topic "Projects"\nNote "Alpha": plain *bold* text\nNote "Beta": second *strong*')
else
    step "move Alpha into the topic (Selector > Move > Right: into the topic above)"
    menu $SELECTOR_MENU Down Down Down Right Return
    step "undo (Edit > Undo) and redo (Edit > Redo) the move; Escape ends the note's edit first"
    keys Escape
    menu $EDIT_MENU Down Return
    menu $EDIT_MENU Down Down Return
    step "delete the note Beta (Del, Yes)"
    keys Delete
    sleep 1
    keys Return
    # Open, the first entry, is disabled while no item is current: Save is clicked on its line.
    step "save (File > Save)"
    menu $FILE_MENU
    xdotool mousemove --window "$window" 40 62; xdotool click 1
    sleep 2
    quit "first run"
    start || exit 1
    sleep 2
    quit "second start"
    expected=$(printf 'Topic "Projects"\n  Note "Alpha": plain *bold* text')
fi

file="$base/data/Overview.kvb"
[ -f "$file" ] || fail "no Overview.kvb written"
if [ -n "$dump" ]; then
    found=$("$dump" "$file" 2>&1)
    if [ "$found" = "$expected" ]; then
        echo "FOUND the tree:"; echo "$found"
    else
        fail "the saved tree differs"; echo "expected:"; echo "$expected"; echo "found:"; echo "$found"
    fi
else
    # The captions are stored as plain bytes in an uncompressed data file.
    for word in Projects Alpha bold; do
        grep -q -a -F "$word" "$file" && echo "FOUND $word" || fail "missing $word"
    done
    if [ "$mode" = "--save" ]; then
        grep -q -a -F Beta "$file" && fail "Beta still there after the delete" || echo "GONE Beta"
    fi
fi
[ "$failed" = 0 ] && echo "RUN PASSED" || echo "RUN FAILED (the program's output: $base.log)"
exit "$failed"
