#!/usr/bin/env bash
# Sets up, builds and starts Korvane on its default data folder (or the folder given with /O:).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_TESTS=OFF
data="${KORVANE_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/korvane}"
mkdir -p "$data"
cd "$data"
exec "$root/build/korvane" "$@"
