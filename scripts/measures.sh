#!/usr/bin/env bash
# measures.sh: a report of measures of src/, places to look rather than gates: the element model's
# largest headers, the functions over 100 lines, the mutable variables at namespace scope (each one
# that more than one thread touches is atomic or guarded, with a comment naming the threads), and the
# pairs of places sharing runs of six or more lines (per 10,000 lines of code). Functions and
# variables are found with universal-ctags, the pairs with the `duplicates` command where it is
# installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root/src"

echo "Element model headers (lines; over 600 marked):"
wc -l elements/*.h | grep -v ' total$' | sort -rn | head -8 |
    awk '{ printf "  %6d  %s%s\n", $1, $2, ($1 > 600 ? "  (over 600)" : "") }'

lines=$(find . -name '*.cpp' -o -name '*.h' | xargs cat | wc -l)
echo "Code: $lines lines in src/"

if command -v ctags >/dev/null 2>&1 && ctags --version 2>/dev/null | grep -q Universal; then
    ctags -R --languages=C++ --kinds-C++=f --fields=+ne --output-format=json -f - . 2>/dev/null |
        python3 -c '
import json, sys
long = []
for line in sys.stdin:
    tag = json.loads(line)
    if "end" in tag:
        length = tag["end"] - tag["line"] + 1
        if length > 100:
            scope = tag.get("scope", "")
            scope = "" if scope.startswith("__anon") else scope
            long.append((length, tag["path"] + ":" + str(tag["line"]), scope + "::" + tag["name"] if scope else tag["name"]))
long.sort(reverse=True)
print("Functions over 100 lines: %d" % len(long))
for length, where, name in long[:15]:
    print("  %5d  %s  %s" % (length, name, where))
'
    ctags -R --languages=C++ --kinds-C++=v --extras=-q --fields=+n --output-format=json -f - . 2>/dev/null |
        python3 -c '
import json, re, sys
plain = synchronised = perThread = 0
seen = set()
for line in sys.stdin:
    tag = json.loads(line)
    pattern = tag.get("pattern", "")[2:-2].strip()
    before = pattern.split(tag["name"])[0].strip()
    # Constants, and the names after the first on a line of several, are left out.
    if not before or before.endswith(",") or re.search(r"\bconst(expr)?\b", before):
        continue
    key = (tag["path"], tag["line"], tag["name"])
    if key in seen:
        continue
    seen.add(key)
    if "thread_local" in before:
        perThread += 1
    elif re.search(r"atomic|mutex|condition_variable|CKVMutex|sem_t", before):
        synchronised += 1
    else:
        plain += 1
print("Mutable variables at namespace scope: %d (%d atomics or locks, %d per thread, %d others)"
      % (plain + synchronised + perThread, synchronised, perThread, plain))
'
else
    echo "Functions over 100 lines: universal-ctags is not installed"
fi

if command -v duplicates >/dev/null 2>&1; then
    summary=$(duplicates --repo . --most 1 --seconds 300 | head -1)
    pairs=${summary%% *}
    echo "Repeated runs: $pairs pairs of six or more same-shape lines, $(awk -v p="$pairs" -v l="$lines" 'BEGIN { printf "%.1f", p * 10000 / l }') per 10,000 lines"
    echo "  ($summary)"
else
    echo "Repeated runs: the duplicates command is not installed"
fi
