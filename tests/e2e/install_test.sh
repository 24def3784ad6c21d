#!/usr/bin/env bash
# Installed as a new user would find it: cmake --install into a fresh prefix,
# an empty HOME, the program folder chosen by the rule, and the folders it
# refuses. The build tree comes from ZETT_BUILD_DIR (set by CTest), else
# from the program folder's parent.
. "$(dirname "$0")/lib.sh"

SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${ZETT_BUILD_DIR:-$(dirname "$PROGRAM_SOURCE")}
PREFIX=$WORK/prefix
chmod 755 "$WORK"   # nobody must reach the prefix in the checks below

check "cmake --install into a fresh prefix" cmake --install "$BUILD" --prefix "$PREFIX"
for f in bin/zett bin/zettutil share/zett/ZETT.MSG share/zett/ZETT.PUL share/zett/ZETT.HIN \
         share/zett/ZETT.HLP share/zett/ZETT1.TXT share/zett/ZETT6.TXT share/zett/BITFAX.BAT \
         share/man/man1/zett.1.gz share/man/man1/zettutil.1.gz share/applications/zett.desktop \
         share/doc/zett/README.md share/doc/zett/formats.md share/doc/zett/copyright; do
    check "installed: $f" test -f "$PREFIX/$f"
done
VERSION=$(sed -n 's/^project(Zettelfix VERSION \([0-9.]*\).*/\1/p' "$SOURCE/CMakeLists.txt")
check "zett --version prints the version of CMakeLists.txt ($VERSION)" \
    test "$("$PREFIX/bin/zett" --version)" = "zett $VERSION"
check "zettutil --version too" test "$("$PREFIX/bin/zettutil" --version)" = "zettutil $VERSION"
SHARE_BEFORE=$(cd "$PREFIX/share/zett" && ls -la --time-style=+%s.%N . && md5sum *)

# Starts the installed zett in tmux from / with the given environment
# assignments (HOME and the others are cleared first).
start_installed() {
    rm -f "$WORK/exit.code"
    stop_tmux
    TMUX_STARTED=1
    tmux -L "$SOCKET" -f /dev/null new-session -d -s t -x 80 -y 25 \
        "cd / && env -u ZETT_DIR -u XDG_DATA_HOME -u HOME $* '$PREFIX/bin/zett'; echo \$? > '$WORK/exit.code'; $HOLD_PANE"
    tmux -L "$SOCKET" set-option -g status off >/dev/null
}
ended_with() { test "$(wait_exit "$WORK")" = "$1"; }

# ---- first start with an empty HOME
H=$WORK/home
mkdir -p "$H"
USER_DIR=$H/.local/share/zett
start_installed "HOME='$H'"
check "starts on the letter list with the shared catalogue" wait_for "F1 Hilfe  F2 Neu"
keys F1
check "F1 shows the shared help" wait_for "[ Die Briefliste ]"
keys Escape
wait_gone "[ Die Briefliste ]" >/dev/null
keys F10
check "F10 ends it with code 0" ended_with 0
check "the user's folder holds ZETT.CFG" test "$(stat -c %s "$USER_DIR/ZETT.CFG" 2>/dev/null)" = 1780
check "the user's folder holds nothing from the share folder" \
    test -z "$(cd "$USER_DIR" && ls | grep -vxE 'ZETT\.(CFG|KE3|KI3)')"
check "the user's folder is the user's alone" test "$(stat -c %a "$USER_DIR")" = 700
check "zettutil list without a folder reads the same card file" \
    bash -c "cd / && OUT=\$(env -u ZETT_DIR -u XDG_DATA_HOME HOME='$H' '$PREFIX/bin/zettutil' list) && [ -z \"\$OUT\" ]"

# ---- zettutil prints and faxes through the shared templates, as zett does
printf '[{"date": " 1.03.1994", "kind": 1, "recipient": "Neu"}]' > "$WORK/one.json"
inst() { ( cd / && env -u ZETT_DIR -u XDG_DATA_HOME HOME="$H" "$PREFIX/bin/zettutil" "$@" ); }
check "zettutil import adds a card to the user's folder" test "$(inst import --format json "$WORK/one.json")" = "1 card added"
inst print 1 > "$WORK/printed.prn" 2>"$WORK/print.err"
check "zettutil print uses the shared template ZETT1.TXT" \
    grep -q "T E L E F A X - D E C K B L A T T" "$WORK/printed.prn"
check "and merges the letter into it" grep -q "Neu" "$WORK/printed.prn"
inst fax 1 > "$WORK/fax.txt" 2>"$WORK/fax.err"
check "zettutil fax uses it too" grep -q "T E L E F A X - D E C K B L A T T" "$WORK/fax.txt"
check "the user's folder still holds no template" test -z "$(ls "$USER_DIR" | grep -i 'ZETT[1-6]\.TXT')"

# ---- the second start reads that ZETT.CFG: a wrong version byte stops it
cp "$USER_DIR/ZETT.CFG" "$WORK/good.cfg"
printf '\x04' | dd of="$USER_DIR/ZETT.CFG" bs=1 seek=116 conv=notrunc status=none
start_installed "HOME='$H'"
check "second start reads the user's ZETT.CFG (version 4: code 2)" ended_with 2
check "and says so" wait_for "Falsche Versionsnummer der Konfigurationsdatei!"
cp "$WORK/good.cfg" "$USER_DIR/ZETT.CFG"

# ---- a catalogue of the user's own wins over the shared one
python3 - "$PREFIX/share/zett/ZETT.MSG" "$WORK/own.msg" <<'PY'
import sys
b = open(sys.argv[1], 'rb').read()
assert b'898>F1 Hilfe' in b
open(sys.argv[2], 'wb').write(b.replace(b'898>F1 Hilfe', b'898>F1 HILFE'))
PY
cp "$WORK/own.msg" "$USER_DIR/ZETT.MSG"
start_installed "HOME='$H'"
check "the user's ZETT.MSG wins over the share folder's" wait_for "F1 HILFE  F2 Neu"
keys F10
ended_with 0 >/dev/null
rm "$USER_DIR/ZETT.MSG"

# ---- ZETT_DIR: a folder copied from a DOS disk, in lower case
DOS=$WORK/dos
mkdir -p "$DOS"
cp "$WORK/own.msg" "$DOS/zett.msg"
cp "$WORK/good.cfg" "$DOS/zett.cfg"
printf 'DOSX' | dd of="$DOS/zett.cfg" bs=1 seek=200 conv=notrunc status=none
cp "$USER_DIR/ZETT.CFG" "$WORK/user-before.cfg"
start_installed "HOME='$H' ZETT_DIR='$DOS'"
check "ZETT_DIR: its own catalogue is used" wait_for "F1 HILFE  F2 Neu"
keys F10
check "ZETT_DIR: F10 ends it with code 0" ended_with 0
check "ZETT_DIR: its zett.cfg was read and written back" \
    test "$(dd if="$DOS/zett.cfg" bs=1 skip=200 count=4 status=none)/$(ls "$DOS" | grep -ci '^zett\.cfg$')" = "DOSX/1"
check "ZETT_DIR: the user's folder is untouched" cmp -s "$USER_DIR/ZETT.CFG" "$WORK/user-before.cfg"
check "the share folder was never written" \
    test "$(cd "$PREFIX/share/zett" && ls -la --time-style=+%s.%N . && md5sum *)" = "$SHARE_BEFORE"

# ---- folders that cannot be used: one line, code 2, the terminal untouched
# Runs zett outside tmux with the environment assignments; prints
# "code|lines on stderr|bytes on stdout". With --nobody first it runs as
# nobody when the test runs as root, for whom every folder is writable.
refused() {
    local code runner=()
    if [ "${1:-}" = --nobody ]; then
        shift
        [ "$(id -u)" = 0 ] && runner=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    fi
    ( cd / && "${runner[@]}" env -u ZETT_DIR -u XDG_DATA_HOME -u HOME "$@" "$PREFIX/bin/zett" \
        >"$WORK/out.txt" 2>"$WORK/err.txt" </dev/null )
    code=$?
    echo "$code|$(wc -l < "$WORK/err.txt")|$(wc -c < "$WORK/out.txt")"
}
said() { grep -q "^zett: .*$1" "$WORK/err.txt" || { cat "$WORK/err.txt" >&2; return 1; }; }
touch "$WORK/afile"
RO=$WORK/readonly
mkdir -p "$RO"
chmod 555 "$RO"

check "HOME missing: refused" test "$(refused)" = "2|1|0"
check "HOME missing: says so" said "HOME is not set"
check "HOME not a folder: refused" test "$(refused HOME="$WORK/gone")" = "2|1|0"
check "ZETT_DIR names a file: refused" test "$(refused ZETT_DIR="$WORK/afile")" = "2|1|0"
check "ZETT_DIR names a file: says so" said "is not a folder"
check "read-only HOME: refused" test "$(refused --nobody HOME="$RO")" = "2|1|0"
check "read-only HOME: says so" said "cannot be created"
check "ZETT_DIR without write access: refused" test "$(refused --nobody ZETT_DIR="$RO")" = "2|1|0"
check "ZETT_DIR without write access: says so" said "is not writable"
check "nothing was made in the read-only folders" test -z "$(ls -A "$RO")"
chmod 755 "$RO"

finish
