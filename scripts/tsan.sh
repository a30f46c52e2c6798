#!/usr/bin/env bash
# Builds the model tests of the folders whose code runs threads (the worker framework and locks,
# saving and the journal, search, alarms, the mail engine and the filing of received mail, the
# items of received data, the news thread, sync, the application's own workers) with
# ThreadSanitizer (clang) in build-tsan and runs them. A reported race fails the run. Extra
# arguments go to ctest (e.g. -R Journal).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/build-tsan"
jobs=${KV_JOBS:-$(nproc)}
targets=(foundation_tests datafiles_tests search_tests calendar_tests mail_protocols_tests email_tests
         attachments_tests deliveries_news_tests sync_tests app_tests)

command -v clang++ >/dev/null 2>&1 || { echo "clang++ not found: the thread checks need clang" >&2; exit 1; }
if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=thread -DKV_TESTS=ON -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON >/dev/null
fi
cmake --build "$dir" -j "$jobs" --target "${targets[@]}"

export TSAN_OPTIONS="halt_on_error=1:die_after_fork=0:second_deadlock_stack=1:history_size=4:suppressions=$root/scripts/tsan.supp"
# The tests of the other folders are not built here: ctest lists them as not built. Left out: the
# stack trace's line test, which reads GCC's line tables (clang gives the return address after a
# call no line), the tree of five thousand levels, whose recursion the checker makes run past
# the time-out (neither starts a thread), and the news thread's bound on how long the
# user-interface thread may wait (100 ms a beat), a measure of time the checker stretches; its
# threads run here in the other news thread tests, and the bound is held in the suite's run; and
# the reading of another thread's stack, which asks that thread by a signal: the checker holds an
# asynchronous signal back until the thread enters a call it watches, and under load a signal
# sometimes never reaches the handler (the reading is held in the suite's run).
cd "$dir"
ctest --output-on-failure -j "$jobs" --timeout 600 -L model \
    -E '_NOT_BUILT$|^StackTest.TracesNameTheFunctions$|^StackTest.AnotherThreadsStackIsReadWhereItStands$|^DataFileTest.TreeOfFiveThousandLevels|^NewsThreadTest.TheUserInterfaceNeverStallsWhileHeadersArrive$' "$@"
