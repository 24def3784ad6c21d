#!/usr/bin/env bash
# Start-up, the desktop, the configuration checks and every way of ending.
. "$(dirname "$0")/lib.sh"

byte_at() { od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '; }
# The terminal modes recorded after the end: line mode and echo are on.
mouse_modes() { tmux -L "$SOCKET" display -p -t t '#{mouse_any_flag}#{mouse_sgr_flag}'; }
mouse_modes_are() { [ "$(mouse_modes)" = "$1" ]; }
modes_normal() { grep -Eq '(^|[ ;])icanon([ ;]|$)' "$1" && grep -Eq '(^|[ ;])echo([ ;]|$)' "$1"; }

# --- first start: title line, grey desktop, F10, default configuration
dir=$(make_folder first)
start_zett "$dir"
check "title line shows" wait_for "Zettelfix 3.0"
check "row 1 is the title padded to 80 columns" test "$(screen_row 1)" = " Zettelfix 3.0"
# The pointer is drawn at the first idle pause, in the middle of the screen.
check "the pointer stands on row 13, column 41" wait_for_row 13 "^ {40}$POINTER *\$"
# Rows 2 to 5 stay blank above the letter list; its key line is row 25.
check "rows 2 to 5 are blank" test -z "$(screen_without_pointer | sed -n '2,5p' | tr -d ' \n')"
check "row 25 is the key line of the letter list" wait_for_row 25 "^ F1 Hilfe"
grey_rows() { tmux -L "$SOCKET" capture-pane -t t -p -e -S 1 -E 24 | grep -Eq '(\[|;)(47|48;5;7)(m|;)'; }
check "rows 2 to 25 are light grey" grey_rows
check "mouse reporting with any motion and SGR coordinates is on" test "$(mouse_modes)" = 11
# Ctrl-C is a key, not a signal: the F1 typed after it still opens the help.
keys C-c F1
check "after Ctrl-C the program still takes keys" wait_for "[ Die Briefliste ]"
check "Ctrl-C does not end the program" test ! -e "$dir/exit.code"
keys Escape
check "Esc closes the help again" wait_gone "[ Die Briefliste ]"
keys F10
check "F10 ends with exit code 0" test "$(wait_exit)" = 0
check "ZETT.CFG has 1780 bytes" test "$(stat -c %s "$dir/ZETT.CFG")" = 1780
check "ZETT.CFG holds LPT1, version 3, top lines 5, graphics mode 5" \
    test "$(byte_at "$dir/ZETT.CFG" 0)/$(byte_at "$dir/ZETT.CFG" 116)/$(byte_at "$dir/ZETT.CFG" 904)/$(byte_at "$dir/ZETT.CFG" 1776)" = "4/3/5/5"
check "terminal is back in line mode with echo" modes_normal "$dir/stty.after"
check "mouse reporting switched off again, nothing echoed into the shell" wait_until "$TIMEOUT" mouse_modes_are 00

# --- reserved bytes come back unchanged after a run
python3 - "$dir/ZETT.CFG" <<'PY'
import sys
p = sys.argv[1]; b = bytearray(open(p, 'rb').read())
for i in range(117, 902): b[i] = (i * 7) & 0xFF
open(p, 'wb').write(b)
PY
cp "$dir/ZETT.CFG" "$WORK/before.cfg"
start_zett "$dir"
check "with changed reserved bytes: the desktop" wait_for "Zettelfix 3.0"
keys F10
check "... ends with exit code 0" test "$(wait_exit)" = 0
check "bytes 117 to 901 unchanged after a run" cmp -s "$WORK/before.cfg" "$dir/ZETT.CFG"

# --- a ZETT.CFG of 100 bytes is replaced without a message
head -c 100 /dev/zero > "$dir/ZETT.CFG"
start_zett "$dir"
check "short file: program starts" wait_for "Zettelfix 3.0"
keys F10
check "short file: ends with exit code 0" test "$(wait_exit)" = 0
check "short file replaced by a default one" test "$(stat -c %s "$dir/ZETT.CFG")/$(byte_at "$dir/ZETT.CFG" 116)" = "1780/3"

# --- wrong size, wrong version: a console message that stays, exit code 2
cp "$WORK/before.cfg" "$dir/ZETT.CFG"; printf 'x' >> "$dir/ZETT.CFG"
start_zett "$dir"
check "1781 bytes: exit code 2" test "$(wait_exit)" = 2
check "1781 bytes: size message readable after the end" wait_for "Fehlerhafte Konfigurationsdatei! Falsche Größe!"
printf '\x04' | dd of="$dir/ZETT.CFG" bs=1 seek=116 conv=notrunc status=none
cp "$dir/ZETT.CFG" "$WORK/version.cfg"
start_zett "$dir"
check "version 4: exit code 2" test "$(wait_exit)" = 2
check "version 4: version message" wait_for "Falsche Versionsnummer der Konfigurationsdatei!"
check "version 4: file left unchanged" cmp -s "$WORK/version.cfg" "$dir/ZETT.CFG"

# --- SIGTERM gives the terminal back
dir=$(make_folder term)
start_zett "$dir"
check "before SIGTERM: the desktop" wait_for "Zettelfix 3.0"
pid=$(zett_pid)
check "zett runs" test -n "$pid"
kill -TERM "$pid"
code=$(wait_exit)
check "SIGTERM ends the program (exit code $code)" test "$code" != none
check "after SIGTERM: echo and line mode back" modes_normal "$dir/stty.after"

# --- idle: well under 1 % of a CPU over 10 seconds
start_zett "$dir"
check "idle: the desktop with its pointer" wait_for "$POINTER"
pid=$(zett_pid)
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
t0=$(ticks "$pid"); sleep 10; t1=$(ticks "$pid")  # the measuring period
hz=$(getconf CLK_TCK)
check "idle for 10 s uses well under 1 % CPU ($((t1 - t0)) ticks of $((10 * hz)))" test $(( (t1 - t0) * 200 )) -lt $((10 * hz))
keys F10
check "idle: ends with exit code 0" test "$(wait_exit)" = 0

# --- a terminal that is too small, then resized
start_zett "$dir" 60 20
check "small terminal: a clear message" wait_for "80 x 25"
tmux -L "$SOCKET" resize-window -t t -x 80 -y 25
check "after resizing: the desktop" wait_for "Zettelfix 3.0"
keys F10
check "ends normally after a resize" test "$(wait_exit)" = 0

# --- no terminal at all
out=$(cd "$dir" && ./zett < /dev/null 2>&1 >/dev/null); code=$?
check "without a terminal: non-zero exit code" test "$code" -ne 0
check "without a terminal: a message on standard error" test -n "$out"

# --- no catalogue where the program looks: one German line, exit code 2,
# before the terminal is taken
empty=$WORK/empty
mkdir -p "$empty"
out=$(cd / && ZETT_DIR="$empty" "$dir/zett" < /dev/null 2>&1 >/dev/null); code=$?
check "no ZETT.MSG: exit code 2" test "$code" = 2
check "no ZETT.MSG: one line naming the file and the folder" \
    test "$(grep -c "^zett: Die Datei ZETT.MSG fehlt: gesucht in $empty/" <<<"$out")/$(wc -l <<<"$out")" = 1/1
check "no ZETT.MSG: nothing written into the folder" test -z "$(ls -A "$empty")"

finish
