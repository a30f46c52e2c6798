#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs them.
#   fuzz.sh SECONDS [TARGET...]  runs each target (all without names) for SECONDS over its kept
#                                corpus, build-fuzz/corpus/TARGET (KV_FUZZ_CORPUS names another
#                                folder for the corpora), seeded from tests/fuzz/seeds/TARGET
#   fuzz.sh --smoke [TARGET...]  a short repeatable run of each: seed 1, a bounded number of runs
#                                and at most KV_FUZZ_SMOKE_SECONDS (60) each, from the seeds alone
# The targets run side by side, as many at once as there are cores (KV_JOBS).
# Both first run the kept inputs of earlier faults, tests/fuzz/regressions/TARGET/*. A crash or a
# failed check ends the script with a failure; libFuzzer keeps the input in build-fuzz/artifacts,
# and the script names it with the command that replays it.
# Example: bash scripts/fuzz.sh 3600 datafile
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
fuzzdir="$root/build-fuzz"

# Target, longest input, runs of a smoke run, further options.
table=(
    "document 2048 ${KV_FUZZ_RUNS:-200000}"
    "document_edit 1024 ${KV_EDIT_FUZZ_RUNS:-8000} -len_control=0 -dict=$root/tests/document/fuzz/DocEdit.dict"
    "rtf 4096 200000 -dict=$root/tests/document/fuzz/Rtf.dict"
    "element 4096 30000"
    "datafile 4096 3000"
    "journal 4096 3000"
    "settings 4096 5000"
    "selection 4096 5000"
    "oldformat 4096 3000"
    "ftplisting 4096 50000"
    "pop3listing 4096 50000"
    "mailprefs 4096 50000"
    "syncrecord 1024 50000"
    "handheldstorage 4096 50000"
    "handhelddesktop 4096 20000"
    "handheldgate 4096 20000"
    "conduitrequest 1024 50000"
    "updatepage 4096 50000"
    "newsid 4096 50000"
    "favorites 4096 20000"
    "delimited 4096 50000"
    "flatods 4096 50000"
    "folderpaths 1024 50000"
    "filesearch 4096 50000"
    "dbf 4096 50000"
    "pastedtext 2048 5000"
    "dictionary 4096 3000"
    "quicktext 2048 50000"
    "textform 2048 50000"
    "phonenumber 2048 50000"
    "exchange 4096 1000"
    "cellrecord 1024 200000 -malloc_limit_mb=64"
    "expression 1024 20000"
    "storedexpression 2048 50000"
    "htmlsanitiser 4096 20000 -dict=$root/tests/fuzz/Html.dict"
    "htmlconvert 4096 20000 -dict=$root/tests/fuzz/Html.dict"
    "record 4096 8000"
    "clipboard 4096 20000"
    "externalfile 4096 5000 -dict=$root/tests/document/fuzz/Rtf.dict"
    "formula 512 10000"
    "icalendar 4096 5000"
    "mailtext 4096 20000"
    "receivedmessage 8192 3000"
    "rtfbody 4096 20000 -dict=$root/tests/document/fuzz/Rtf.dict"
    "mailto 2048 50000"
    "desktopentry 2048 50000"
    "mailfolder 16384 20000"
    "mailsorting 8192 3000"
    "addressbook 2048 5000"
    "addressimport 4096 3000"
    "packeddib 8192 20000"
    "scanframe 8192 20000"
    "nntpreply 4096 50000"
    "newsgrouplist 4096 50000"
    "newssettings 4096 3000"
    "newsprefs 4096 50000"
    "jpegpng 16384 20000"
    "bmpfile 8192 50000"
    "newsoverview 4096 3000"
    "tnef 4096 50000"
    "wordrtf 4096 3000 -dict=$root/tests/document/fuzz/Rtf.dict"
)

usage() { echo "usage: $0 SECONDS [TARGET...] | --smoke [TARGET...]" >&2; exit 2; }
[ $# -ge 1 ] || usage
if [ "$1" = "--smoke" ]; then
    smoke=1
else
    smoke=0
    [[ "$1" =~ ^[0-9]+$ ]] || usage
    seconds=$1
fi
shift

known=()
for row in "${table[@]}"; do known+=("${row%% *}"); done
chosen=("$@")
[ ${#chosen[@]} -gt 0 ] || chosen=("${known[@]}")
for name in "${chosen[@]}"; do
    [[ " ${known[*]} " == *" $name "* ]] || { echo "unknown fuzz target: $name (known: ${known[*]})" >&2; exit 2; }
done

command -v clang++ >/dev/null 2>&1 || { echo "clang++ not found: fuzzing needs clang with libFuzzer" >&2; exit 1; }
cmake -S "$root" -B "$fuzzdir" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON -DKV_TESTS=OFF -DKV_FUZZ=ON >/dev/null
cmake --build "$fuzzdir" -j "${KV_JOBS:-$(nproc)}" --target "${chosen[@]/%/_fuzz}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
corpora="${KV_FUZZ_CORPUS:-$fuzzdir/corpus}"
mkdir -p "$fuzzdir/artifacts"

run_one() { # name, max_len, smoke runs, further options
    local name=$1 maxlen=$2 runs=$3
    shift 3
    local binary="$fuzzdir/${name}_fuzz" seeds="$root/tests/fuzz/seeds/$name"
    local regressions="$root/tests/fuzz/regressions/$name"
    local options=(-max_len="$maxlen" -artifact_prefix="$fuzzdir/artifacts/$name-" "$@")
    echo "=== $name"
    if compgen -G "$regressions/*" >/dev/null; then
        (cd "$fuzzdir" && "$binary" "${options[@]}" "$regressions"/*)
    fi
    local corpus dirs=()
    if [ "$smoke" = 1 ]; then
        corpus=$(mktemp -d "$fuzzdir/smoke-$name.XXXXXX")
        options+=(-seed=1 -runs="$runs" -max_total_time="${KV_FUZZ_SMOKE_SECONDS:-60}")
    else
        corpus="$corpora/$name"
        mkdir -p "$corpus"
        options+=(-max_total_time="$seconds" -print_final_stats=1)
    fi
    dirs+=("$corpus")
    [ -d "$seeds" ] && dirs+=("$seeds")
    local status=0
    (cd "$fuzzdir" && "$binary" "${options[@]}" "${dirs[@]}") || status=$?
    [ "$smoke" = 1 ] && rm -rf "$corpus"
    return $status
}

# The targets run side by side, one a core; each one's output goes to build-fuzz/logs/TARGET.log and is
# shown when it fails.
mkdir -p "$fuzzdir/logs"
pids=()
names=()
for name in "${chosen[@]}"; do
    for row in "${table[@]}"; do
        read -r -a fields <<<"$row"
        [ "${fields[0]}" = "$name" ] || continue
        while [ "$(jobs -rp | wc -l)" -ge "${KV_JOBS:-$(nproc)}" ]; do wait -n || true; done
        run_one "${fields[@]}" >"$fuzzdir/logs/$name.log" 2>&1 &
        pids+=($!)
        names+=("$name")
    done
done
# Names the input a failed run kept and the command that runs it again alone.
report_kept() {
    local name=$1 kept options=()
    kept=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$fuzzdir/logs/$name.log" | tail -1)
    if [ -z "$kept" ]; then
        echo "$name: no input was kept (see $fuzzdir/logs/$name.log)"
        return
    fi
    for row in "${table[@]}"; do
        read -r -a fields <<<"$row"
        [ "${fields[0]}" = "$name" ] && options=(-max_len="${fields[1]}" "${fields[@]:3}")
    done
    echo "$name: the input is kept in $kept"
    echo "replay: cd $fuzzdir && ASAN_OPTIONS='$ASAN_OPTIONS' UBSAN_OPTIONS='$UBSAN_OPTIONS' ./${name}_fuzz ${options[*]} $kept"
}

failed=()
for i in "${!pids[@]}"; do
    name=${names[$i]}
    if wait "${pids[$i]}"; then
        echo "$name: $(grep -ho 'Done [0-9]* runs in [0-9]* second(s)' "$fuzzdir/logs/$name.log" | tail -1)"
    else
        tail -60 "$fuzzdir/logs/$name.log" >&2
        report_kept "$name" >&2
        failed+=("$name")
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz targets that failed: ${failed[*]}" >&2
    exit 1
fi
