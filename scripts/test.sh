#!/usr/bin/env bash
# Sets up, builds with the sanitizers and runs the whole test suite. Window tests run side by side,
# each on a display of its own from a pool of private Xvfb displays with a window manager (openbox).
# Extra arguments go to ctest (e.g. -R Selector). At its end it prints the time of each stage and the
# slowest tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/build-test"
jobs=${KV_JOBS:-$(nproc)}

stage_names=()
stage_times=()
threads_result=0
stage_start=$SECONDS
stage_done() { # name
    stage_names+=("$1")
    stage_times+=($((SECONDS - stage_start)))
    stage_start=$SECONDS
}

bash "$root/scripts/setup.sh"
stage_done setup

bash "$root/scripts/build.sh" "$dir" -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON -DKV_TESTS=ON
stage_done build

# Every benchmark of bench/ builds, as it is timed: optimised, without the sanitizers (not run here).
bash "$root/scripts/build.sh" "$root/build-bench" -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=OFF -DKV_BENCH=ON
stage_done bench

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:suppressions=$root/scripts/asan.supp"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export NO_AT_BRIDGE=1
export GDK_BACKEND=x11
export GSETTINGS_BACKEND=memory # no session bus: the file choosers keep their settings in memory
# The setup above installed every tool the tests use: a test that finds one missing fails and names it.
export KV_REQUIRE_TOOLS=1

# libFuzzer runs over the readers of outside data: a fixed seed and a bounded count and time each,
# side by side, when clang is installed (scripts/fuzz.sh SECONDS TARGET runs one for longer).
if command -v clang++ >/dev/null 2>&1; then
    bash "$root/scripts/fuzz.sh" --smoke
    stage_done fuzz
    # The model tests of the folders whose code runs threads, under ThreadSanitizer: a reported
    # race fails the run, after the suite has run too.
    bash "$root/scripts/tsan.sh" || threads_result=$?
    stage_done threads
else
    echo "clang++ not found: fuzzing and the thread checks skipped"
fi

# The display pool: a display for every second test that ctest runs at once (a window test under
# the sanitizers takes about a core with its X server), each with its own window manager.
pool_pids=()
cleanup() { [ ${#pool_pids[@]} -eq 0 ] || kill "${pool_pids[@]}" 2>/dev/null || true; }
trap cleanup EXIT
displays=()
# openbox as installed, but with windows moved and resized by Super and the mouse, as most desktops
# do today, so that Alt with the mouse reaches the program.
openbox_rc="$dir/openbox-rc.xml"
sed -e 's/button="A-/button="W-/' -e 's/button="C-A-/button="C-W-/' /etc/xdg/openbox/rc.xml >"$openbox_rc"
start_display() { # number [bare]: Xvfb, then openbox once the server answers (not when bare)
    local n=$1 xvfb
    # -noreset: a display without a window manager would reset when its last client left, and a
    # test starting then could not connect.
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 1 100); do
        [ -e "/tmp/.X11-unix/X$n" ] && xdpyinfo -display ":$n" >/dev/null 2>&1 && break
        kill -0 "$xvfb" 2>/dev/null || return 1
        sleep 0.05
    done
    pool_pids+=("$xvfb")
    [ -z "${2:-}" ] || return 0
    DISPLAY=":$n" openbox --config-file "$openbox_rc" >/dev/null 2>&1 &
    pool_pids+=($!)
    for _ in $(seq 1 100); do # openbox marks the root window once it manages the screen
        xprop -display ":$n" -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.05
    done
    echo "openbox did not start on :$n" >&2
    return 1
}
# A display without a window manager, for the few tests listed in
# tests/WindowTestExceptions.cmake.
wanted=${KV_DISPLAYS:-$(( jobs > 3 ? jobs / 2 : 1 ))}
bare=()
for n in $(seq 90 400); do
    [ ${#displays[@]} -ge "$wanted" ] && [ ${#bare[@]} -ge 1 ] && break
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    if [ ${#displays[@]} -lt "$wanted" ]; then
        start_display "$n" && displays+=("$n")
    else
        start_display "$n" bare && bare+=("$n")
    fi
done
[ ${#displays[@]} -gt 0 ] && [ ${#bare[@]} -gt 0 ] || { echo "could not start Xvfb" >&2; exit 1; }
export DISPLAY=":${displays[0]}"
spec="$dir/displays.json"
pool_json() { # numbers...
    local sep="" n
    for n in "$@"; do printf '%s{"id": "%s", "slots": 1}' "$sep" "$n"; sep=", "; done
}
printf '{"version": {"major": 1, "minor": 0}, "local": [{"displays": [%s], "bare": [%s]}]}\n' \
    "$(pool_json "${displays[@]}")" "$(pool_json "${bare[@]}")" >"$spec"
stage_done displays

cd "$dir"
log="$dir/ctest.log"
set +e
ctest --output-on-failure -j "$jobs" --timeout 300 --resource-spec-file "$spec" "$@" 2>&1 | tee "$log"
result=${PIPESTATUS[0]}
# A window test that failed beside the others runs once more, alone, as a report: the run prints
# each such test, and one that then passes still fails the run unless its cause is listed as open
# (label rerun_cause_open, tests/WindowTestExceptions.cmake). A failed model test stays failed.
failed_list="$dir/Testing/Temporary/LastTestsFailed.log"
if [ "$result" -ne 0 ] && [ -s "$failed_list" ]; then
    ui_names=$(ctest -N -L ui | sed -n 's/^ *Test *#[0-9]*: //p')
    open_names=$(ctest -N -L rerun_cause_open | sed -n 's/^ *Test *#[0-9]*: //p')
    numbers=()
    names=()
    model_failed=0
    while IFS=: read -r number name; do
        if grep -qxF -- "$name" <<<"$ui_names"; then numbers+=("$number"); names+=("$name"); else model_failed=1; fi
    done <"$failed_list"
    if [ "$model_failed" -eq 0 ] && [ ${#numbers[@]} -gt 0 ]; then
        echo
        echo "Window tests that failed beside the others, run once more alone:"
        ctest -I "0,0,0,$(IFS=,; echo "${numbers[*]}")" --output-on-failure -j 1 --timeout 300 \
            --resource-spec-file "$spec" 2>&1 | tee "$dir/ctest-rerun.log"
        rerun=${PIPESTATUS[0]}
        failed_again=""
        [ "$rerun" -eq 0 ] || failed_again=$(cut -d: -f2- "$failed_list" 2>/dev/null)
        passed_alone=()
        counted=()
        for name in "${names[@]}"; do
            grep -qxF -- "$name" <<<"$failed_again" && continue
            passed_alone+=("$name")
            grep -qxF -- "$name" <<<"$open_names" || counted+=("$name")
        done
        echo
        echo "Rerun report: ${#names[@]} window test(s) failed beside the others, ${#passed_alone[@]} passed alone:"
        for name in "${names[@]}"; do
            if ! printf '%s\n' "${passed_alone[@]}" | grep -qxF -- "$name"; then
                echo "  failed again alone:           $name"
            elif grep -qxF -- "$name" <<<"$open_names"; then
                echo "  passed alone (cause open):    $name"
            else
                echo "  passed alone, counted failed: $name"
            fi
        done
        if [ ${#passed_alone[@]} -eq ${#names[@]} ] && [ ${#counted[@]} -eq 0 ]; then
            result=0
        fi
    fi
fi
set -e
stage_done tests

echo
echo "Stage times (s):"
for i in "${!stage_names[@]}"; do printf '  %-12s %6d\n' "${stage_names[$i]}" "${stage_times[$i]}"; done
printf '  %-12s %6d\n' total "$SECONDS"
if [ "$threads_result" -ne 0 ]; then
    echo "The thread checks failed (exit $threads_result): see their output before the suite's."
    [ "$result" -ne 0 ] || result=$threads_result
fi
echo "Slowest tests (s):"
# awk reads the whole list: a reader that stops early would end the pipe with SIGPIPE.
sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: \([^ ]*\) .* \([0-9.]*\) sec$/\2 \1/p' "$log" | sort -rn |
    awk 'NR <= 10 { printf "  %8.2f  %s\n", $1, $2 }'
exit "$result"
