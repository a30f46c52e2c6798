#!/bin/sh
# Compiler launcher of the header check: parses the unit only, then leaves an empty object behind
# so that the build sees the step done.
out=
prev=
for arg in "$@"; do
    [ "$prev" = "-o" ] && out=$arg
    prev=$arg
done
"$@" -fsyntax-only || exit $?
[ -z "$out" ] || : >"$out"
