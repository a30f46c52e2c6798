#!/usr/bin/env bash
# build.sh <build-dir> [cmake options...]: configures once and builds everything in <build-dir>.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$root" -B "$dir" -G Ninja "$@"
else
    cmake "$dir" "$@" >/dev/null
fi
jobs=${KV_JOBS:-$(nproc)}
cmake --build "$dir" -j "$jobs"
