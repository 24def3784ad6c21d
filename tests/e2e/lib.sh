# Helpers for the whole-program tests: a program folder made for the test
# and the real binary in tmux, driven with send-keys, read with capture-pane.
#
# Keys are sent without a pause; a test then waits for what the key must
# change on the screen (wait_for, wait_for_row, wait_gone, wait_until) or for
# the end of the program (wait_exit). Each wait gives up after its time-out
# (default 10 seconds, ZETT_E2E_TIMEOUT to change it) and then prints what it
# waited for and the screen, so that the check around it fails readably.
# To check that something did NOT happen, first wait for something that must
# happen after it.
set -u

PROGRAM_SOURCE=${1:?program folder of the build}

# The screen holds umlauts and frame characters: tmux must run in UTF-8.
case "${LC_ALL:-${LC_CTYPE:-${LANG:-}}}" in
    *UTF-8*|*utf8*|*UTF8*|*utf-8*) ;;
    *) export LC_ALL=C.UTF-8 ;;
esac
WORK=$(mktemp -d /tmp/zett-e2e-XXXXXX)
SOCKET="zett-e2e-$$"
FAILURES=0
TIMEOUT=${ZETT_E2E_TIMEOUT:-10}
TMUX_STARTED=0
RUN_FOLDER=""
# The program folder of every test is the one it makes: a ZETT_DIR or
# XDG_DATA_HOME of the caller must not send zett elsewhere.
unset ZETT_DIR XDG_DATA_HOME
# The character pointer the program draws on a terminal.
POINTER="▓"

cleanup() {
    [ "$TMUX_STARTED" = 1 ] && stop_tmux
    rm -rf "$WORK"
}
trap cleanup EXIT

# A fresh program folder with the binaries and the program's own files.
make_folder() {
    local dir="$WORK/${1:-prog}"
    rm -rf "$dir"
    mkdir -p "$dir"
    cp -r "$PROGRAM_SOURCE"/. "$dir"/
    rm -f "$dir"/ZETT.CFG "$dir"/ZETT.KE3 "$dir"/ZETT.KI3
    echo "$dir"
}

# make_letters DIR: a card file of six letters in DIR, one of each kind
# (kind 1 first, from 2 May 1995 on), every field with umlauts, text lines
# with frame characters, a line of 60 characters and 2 to 17 more lines.
make_letters() {
    python3 - "$1" <<'PY'
import struct, sys
from datetime import date
folder = sys.argv[1]
def pstr(text, cap):
    b = text.encode("cp437")[:cap]
    return bytes([len(b)]) + b + bytes(cap - len(b))
first = (date(1995, 5, 2) - date(1600, 1, 1)).days
with open(folder + "/ZETT.KE3", "wb") as f, open(folder + "/ZETT.KI3", "wb") as ix:
    for i in range(6):
        r = struct.pack("<i", first + i) + pstr("Müller & Söhne %d" % i, 50) + pstr("Frau Groß-Äbi", 50)
        r += pstr("0221 / 12 34-%d" % i, 50) + pstr("0221 ö", 50) + pstr("%d (ü)" % (i + 1), 50)
        lines = ["Größe: Übermaß, Ärger ½ °", "", "    eingerückt: ö ä ü ß Ö Ä Ü", "Rahmen ╔═╗ ║ ╚═╝ █▓▒░",
                 "x" * 60] + ["Zeile %d" % n for n in range(2 + i * 3)]
        r += b"".join(pstr(l, 80) for l in lines + [""] * (71 - len(lines)))
        r += bytes([1 + i]) + pstr("Straße der Übung %d" % i, 50) + pstr("50667 Köln-Mülheim", 50)
        f.write(r)
        ix.write(struct.pack("<ii", i, first + i))
PY
}

# printer_config FILE INIT_HEX MODE IBM LEFT TOP BLOCK: writes a ZETT.CFG
# with the defaults, the sender's fields (with umlauts) and one printer's
# settings: InitString, GraphicsMode, IbmVariant, LeftMargin, TopLines and
# BlockCharMode.
printer_config() {
    python3 - "$@" <<'PY'
import sys
path = sys.argv[1]
init, mode, ibm, left, top, block = bytes.fromhex(sys.argv[2]), *map(int, sys.argv[3:8])
cfg = bytearray(1780)
cfg[0:5] = b"\x04LPT1"
cfg[44], cfg[105], cfg[116], cfg[1779] = 2, 1, 3, 1
cfg[106:116] = b"\x09Zettelfix"
def pstr(offset, cap, value):
    value = value.encode("cp437") if isinstance(value, str) else value
    cfg[offset:offset + 1 + cap] = bytes([len(value)]) + value + bytes(cap - len(value))
for offset, text in ((905, "Bäckerei Öztürk"), (956, "Jürgen Weiß"), (1007, "Über den Höfen 3"),
                     (1109, "Fürth"), (1160, "0911 ÄÖÜ"), (1211, "0911 äöü ß")):
    pstr(offset, 50, text)
pstr(1520, 255, init)
cfg[1776], cfg[1777], cfg[903], cfg[904], cfg[1519] = mode, ibm, left, top, block
open(path, "wb").write(bytes(cfg))
PY
}

# Starts zett of folder $1 in a shell in tmux at the given size (default
# 80 x 25). After the end the shell records the terminal modes and then the
# exit code (written last and in one step, so that wait_exit sees both).
# HOLD_PANE ends a pane's command: it keeps the pane and its last screen
# until the test ends the tmux server.
HOLD_PANE='exec tail -f /dev/null'
start_zett() {
    local dir=$1 cols=${2:-80} rows=${3:-25}
    RUN_FOLDER=$dir
    rm -f "$dir/exit.code" "$dir/stty.after"
    stop_tmux
    TMUX_STARTED=1
    tmux -L "$SOCKET" -f /dev/null start-server \; set-option -g status off \; \
        new-session -d -s t -x "$cols" -y "$rows" \
        "cd '$dir' && ./zett; code=\$?; stty -a > stty.after; echo \$code > exit.tmp; mv exit.tmp exit.code; $HOLD_PANE"
    tmux -L "$SOCKET" resize-window -t t -x "$cols" -y "$rows" 2>/dev/null
}

# first_start DIR: starts zett on DIR once and ends it with F10, so that
# the folder holds the ZETT.CFG of the defaults that the first start writes.
first_start() {
    start_zett "$1"
    check "the list is up" wait_for "F2 Neu"
    keys F10
    check "the first start ends" test "$(wait_exit "$1")" = 0
}

# new_letter_text: from the list, F2 and down from the kind menu past the
# eight header fields to the first text line of the new letter.
new_letter_text() {
    keys F2
    check "F2 opens the form on its kind menu" wait_for "Briefart"
    keys Down Down Down Down Down Down Down Down Down
    check "the cursor is on the first text line" wait_until "$TIMEOUT" bash -c \
        "tmux -L '$SOCKET' display -p -t t '#{cursor_y}' | grep -qx 9"
}

# Ends this test's tmux server and waits until it is gone, so that the next
# session does not reach the dying server.
stop_tmux() {
    local i
    tmux -L "$SOCKET" kill-server 2>/dev/null
    for i in $(seq 1 50); do
        tmux -L "$SOCKET" list-sessions >/dev/null 2>&1 || return 0
        sleep 0.1  # poll interval
    done
}

keys() { tmux -L "$SOCKET" send-keys -t t "$@"; }
# A mouse report as the terminal sends it: SGR, 1-based column and row.
mouse_move() { tmux -L "$SOCKET" send-keys -t t -l $'\e[<35;'"$1;$2M"; }
screen() { tmux -L "$SOCKET" capture-pane -t t -p; }
screen_colours() { tmux -L "$SOCKET" capture-pane -t t -p -e; }
screen_row() { screen | sed -n "${1}p"; }
# The screen with the pointer blanked out (and, as capture-pane does, no
# blanks at the ends of the rows), for comparing screens on which the
# pointer may stand in different places.
screen_without_pointer() { screen | sed "s/$POINTER/ /g; s/ *\$//"; }
# The zett started by this test's pane (a child of the pane's shell).
zett_pid() {
    local pane
    pane=$(tmux -L "$SOCKET" list-panes -t t -F '#{pane_pid}' 2>/dev/null) || return 1
    pgrep -P "$pane" -x zett
}

# The text quoted for use inside an extended regular expression.
regex_quote() { printf '%s' "$1" | sed 's/[][\\.^$*+?(){}|]/\\&/g'; }

now_us() { local t=$EPOCHREALTIME; echo "${t/[.,]/}"; }
# Seconds (a whole or a decimal number) in microseconds.
to_us() { awk -v s="$1" 'BEGIN { printf "%d", s * 1000000 }'; }

# wait_until SECONDS COMMAND...: runs COMMAND until it succeeds; after
# SECONDS it prints what it waited for and the screen and fails.
wait_until() {
    local secs=$1 deadline
    shift
    deadline=$(( $(now_us) + $(to_us "$secs") ))
    until "$@"; do
        if [ "$(now_us)" -ge "$deadline" ]; then
            {
                echo "     timed out after ${secs} s waiting for: $*"
                echo "     --- screen:"
                screen 2>/dev/null | sed 's/^/     |/'
            } >&2
            return 1
        fi
        sleep 0.05  # poll interval
    done
}

screen_has() { screen | grep -qF -- "$1"; }
screen_lacks() { ! screen_has "$1"; }
row_matches() { screen_row "$1" | grep -qE -- "$2"; }
zett_ended() { [ -s "$RUN_FOLDER/exit.code" ]; }

# wait_for TEXT [SECONDS]: until the screen contains TEXT.
wait_for() { wait_until "${2:-$TIMEOUT}" screen_has "$1"; }
# wait_for_row N REGEX [SECONDS]: until row N (1-based) matches the extended
# regular expression.
wait_for_row() { wait_until "${3:-$TIMEOUT}" row_matches "$1" "$2"; }
# wait_gone TEXT [SECONDS]: until the screen no longer contains TEXT.
wait_gone() { wait_until "${2:-$TIMEOUT}" screen_lacks "$1"; }

# wait_exit [SECONDS]: until the zett of the last start_zett has ended;
# prints its exit code ("none" on a time-out). An older form passed the
# program folder first; it is still accepted.
wait_exit() {
    if [ $# -gt 0 ] && [ -d "$1" ]; then RUN_FOLDER=$1; shift; fi
    if wait_until "${1:-$TIMEOUT}" zett_ended; then
        cat "$RUN_FOLDER/exit.code"
    else
        echo "none"
        return 1
    fi
}

check() {
    local what=$1; shift
    if "$@"; then echo "ok   - $what"; else echo "FAIL - $what"; FAILURES=$((FAILURES + 1)); fi
}

finish() {
    if [ "$FAILURES" -gt 0 ]; then
        echo "$FAILURES check(s) failed"
        if [ "$TMUX_STARTED" = 1 ]; then echo "--- last screen:"; screen 2>/dev/null; fi
        exit 1
    fi
    echo "all checks passed"
}
