#!/usr/bin/env bash
# Checks a built Debian package: its tree, lintian (no errors), the man
# pages (mandoc, nothing above style level) and the desktop entry.
set -euo pipefail
deb=${1:?usage: check-deb.sh zett_VERSION_ARCH.deb}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
failed=0
fail() { echo "check-deb: $*" >&2; failed=1; }

listing=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for f in ./usr/bin/zett ./usr/bin/zettutil ./usr/share/zett/ZETT.MSG ./usr/share/zett/ZETT.PUL \
         ./usr/share/zett/ZETT.HIN ./usr/share/zett/ZETT.HLP ./usr/share/zett/ZETT1.TXT \
         ./usr/share/zett/BITFAX.BAT ./usr/share/man/man1/zett.1.gz ./usr/share/man/man1/zettutil.1.gz \
         ./usr/share/applications/zett.desktop ./usr/share/doc/zett/copyright \
         ./usr/share/doc/zett/changelog.gz ./usr/share/doc/zett/formats.md; do
    grep -qxF -- "$f" <<<"$listing" || fail "the package lacks $f"
done

version=$(sed -n 's/^project(Zettelfix VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not $version"

lintian --tag-display-limit 0 "$deb" | tee /tmp/zett-lintian.$$ || true
grep -q '^E:' /tmp/zett-lintian.$$ && fail "lintian reports errors"
rm -f /tmp/zett-lintian.$$

for page in "$source_dir"/doc/*.1; do
    mandoc -T lint -W warning "$page" || fail "mandoc: $page"
done
desktop-file-validate "$source_dir/packaging/zett.desktop" || fail "desktop entry"

[ "$failed" = 0 ] && echo "check-deb: $deb is fine"
exit "$failed"
