#!/usr/bin/env bash
# need-packages.sh PACKAGE...: installs those of the Debian packages that
# are missing, with apt-get, as root or through sudo. Without either it
# installs nothing and says in one line what to install; it also stops with
# one line on a system without dpkg and apt-get (not Debian or Ubuntu).
set -euo pipefail

missing=()
if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
    echo "make: this needs a Debian or Ubuntu system (dpkg and apt-get); install by hand: $*" >&2
    exit 1
fi
for p in "$@"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [ "$status" = installed ] || missing+=("$p")
done
[ "${#missing[@]}" = 0 ] && exit 0

if [ "$(id -u)" = 0 ]; then
    sudo=()
elif command -v sudo >/dev/null 2>&1; then
    sudo=(sudo)
else
    echo "make: missing packages: ${missing[*]}; installing them needs root or sudo:" \
         "run 'apt-get install ${missing[*]}' as root, then make again" >&2
    exit 1
fi
echo "Installing: ${missing[*]}"
if ! "${sudo[@]}" apt-get update -q ||
   ! "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"; then
    echo "make: the packages could not be installed (see apt-get's message above):" \
         "${missing[*]}; install them by hand, then make again" >&2
    exit 1
fi
