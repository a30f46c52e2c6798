#!/usr/bin/env bash
# Runs tests on a machine that has other mail and news programs: installs their desktop files and
# the system's mime lists that name them as the defaults, runs ctest in build-test with the given
# arguments, and takes the files away again. Tests that ask the desktop must not see them.
#   desktop-fixture.sh [ctest arguments...]   e.g.  desktop-fixture.sh -R 'Default|Mailto|News'
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
apps=/usr/share/applications
made=()
cleanup() {
    for file in "${made[@]}"; do rm -f "$file"; done
    [ -x /usr/bin/update-desktop-database ] && update-desktop-database "$apps" 2>/dev/null || true
}
trap cleanup EXIT
place() { # path text: written only where no such file is
    [ -e "$1" ] && return 0
    printf '%s' "$2" >"$1"
    made+=("$1")
}
for program in fixture-thunderbird fixture-notmuch-emacs-mua; do
    place "$apps/$program.desktop" "[Desktop Entry]
Type=Application
Name=$program
Exec=/bin/true %u
MimeType=x-scheme-handler/mailto;x-scheme-handler/news;x-scheme-handler/snews;x-scheme-handler/nntp;message/rfc822;
"
done
lists="[Default Applications]
x-scheme-handler/mailto=fixture-thunderbird.desktop
x-scheme-handler/news=fixture-thunderbird.desktop
x-scheme-handler/nntp=fixture-thunderbird.desktop
"
place "$apps/mimeapps.list" "$lists"
place "$apps/defaults.list" "$lists"
mkdir -p /etc/xdg
place /etc/xdg/mimeapps.list "$lists"
[ -x /usr/bin/update-desktop-database ] && update-desktop-database "$apps" 2>/dev/null || true
echo "system default for mailto: $(env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME=/nonexistent xdg-mime query default x-scheme-handler/mailto)"
cd "$root/build-test"
ctest --output-on-failure "$@"
