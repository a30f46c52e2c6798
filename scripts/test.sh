#!/usr/bin/env bash
# Sets up, builds with the sanitizers and runs the whole test suite; window tests use a private Xvfb.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
dir="$root/build-test"
bash "$root/scripts/build.sh" "$dir" -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON -DKV_TESTS=ON

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export NO_AT_BRIDGE=1
export GDK_BACKEND=x11
export GSETTINGS_BACKEND=memory # no session bus: the file choosers keep their settings in memory

# libFuzzer runs over the document-text scanners and repair, over editing actions on a note, and
# over the readers of outside data (RTF, element records and portable archives, data files, journal
# replay, the settings file), when clang is installed. A fixed seed and run count keep each run
# repeatable and short. For a longer local run of one target, e.g.:
#   build-fuzz/datafile_fuzz -max_total_time=3600 -max_len=4096 build-fuzz/datafile_corpus
if command -v clang++ >/dev/null 2>&1; then
    fuzzdir="$root/build-fuzz"
    cmake -S "$root" -B "$fuzzdir" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON -DKV_TESTS=OFF -DKV_FUZZ=ON >/dev/null
    cmake --build "$fuzzdir" -j "${KV_JOBS:-$(nproc)}" \
        --target document_fuzz document_edit_fuzz rtf_fuzz element_fuzz datafile_fuzz journal_fuzz settings_fuzz selection_fuzz
    fuzz_run() { # target, runs, max_len, further options
        mkdir -p "$fuzzdir/$1_corpus"
        (cd "$fuzzdir" && "./$1_fuzz" -seed=1 -runs="$2" -max_len="$3" "${@:4}" "$1_corpus")
    }
    fuzz_run document "${KV_FUZZ_RUNS:-200000}" 2048
    fuzz_run document_edit "${KV_EDIT_FUZZ_RUNS:-8000}" 1024 -len_control=0 \
        -dict="$root/tests/document/fuzz/DocEdit.dict"
    fuzz_run rtf 200000 4096 -dict="$root/tests/document/fuzz/Rtf.dict"
    fuzz_run element 30000 4096
    fuzz_run datafile 3000 4096
    fuzz_run journal 3000 4096
    fuzz_run settings 5000 4096
    fuzz_run selection 5000 4096
else
    echo "clang++ not found: fuzzing skipped"
fi

xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
for display in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ] && continue
    Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 50); do
        [ -e "/tmp/.X11-unix/X$display" ] && break
        sleep 0.1
    done
    if kill -0 "$xvfb_pid" 2>/dev/null; then
        export DISPLAY=":$display"
        break
    fi
    xvfb_pid=""
done
[ -n "${DISPLAY:-}" ] || { echo "could not start Xvfb" >&2; exit 1; }

cd "$dir"
ctest --output-on-failure -j "${KV_JOBS:-$(nproc)}" --timeout 600 "$@"
