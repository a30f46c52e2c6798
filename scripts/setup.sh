#!/usr/bin/env bash
# Installs the Debian packages listed in packages.txt that are not installed yet.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mapfile -t wanted < <(grep -v '^\s*#' "$here/packages.txt" | grep -v '^\s*$')
# The second locale of the date and number tests; generated once when missing.
ensure_test_locale() {
    locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' && return 0
    [ -f /etc/locale.gen ] && command -v locale-gen >/dev/null || return 0
    local sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen ||
        "${sudo_cmd[@]}" sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen ||
        echo 'de_DE.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
    "${sudo_cmd[@]}" locale-gen >/dev/null || echo "locale-gen failed; second-locale tests are skipped" >&2
}
missing=()
for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
    ensure_test_locale
    exit 0
fi
echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
# inn2's set-up stops when the host name has no domain; the tests run their own server and need
# only its programs, so the domain is set and the set-up finished.
if ! "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
    [ -f /etc/news/inn.conf ] || exit 1
    grep -q '^domain:' /etc/news/inn.conf ||
        "${sudo_cmd[@]}" sed -i 's/^#domain:.*/domain: localdomain/' /etc/news/inn.conf
    "${sudo_cmd[@]}" dpkg --configure -a
fi
ensure_test_locale
