#!/usr/bin/env bash
# The help viewer on the desktop: F1 opens topic 0, the paging and
# scrolling keys, the about box, and Esc back to the unchanged desktop.
. "$(dirname "$0")/lib.sh"

# Text of a row from column 17 on (the viewer's text area), blanks trimmed.
text_row() {
    screen_row "$1" | PYTHONIOENCODING=utf-8 python3 -c 'import sys; print(sys.stdin.read().rstrip("\n")[16:63].rstrip())'
}
# Shows what differs from an earlier screen (empty when nothing does).
same_screen() {
    local now
    now=$(screen)
    [ "$now" = "$1" ] || { diff <(echo "$1") <(echo "$now") >&2; return 1; }
}
gone() { ! screen | grep -qF -- "$1"; }

dir=$(make_folder help)
start_zett "$dir"
check "desktop shows" wait_for "Zettelfix 3.0"
sleep 1  # the pointer appears after the first idle pause
desktop=$(screen)

keys F1
check "F1 opens the help with its title on the frame" wait_for "[ Die Briefliste ]"
check "the title lies on the top frame line (row 3)" bash -c "[[ \"\$(tmux -L $SOCKET capture-pane -t t -p | sed -n 3p)\" == *'[ Die Briefliste ]'* ]]"
check "the first page starts with the first line" test "$(text_row 6)" = "Die Briefliste ist der Hauptbildschirm von"
check "the key line of the viewer is shown" bash -c "tmux -L $SOCKET capture-pane -t t -p | sed -n 25p | grep -q 'BildAuf'"

keys PageDown
check "PgDn shows the second page" wait_for "Die Tasten der Tastenzeile"
check "PgDn: the second page starts on row 6" test "$(text_row 6)" = "Die Tasten der Tastenzeile"
check "PgDn: the first page is gone" gone "Hauptbildschirm"

keys PageUp
check "PgUp goes back to the first page" wait_for "Hauptbildschirm"
check "PgUp: the first line is on row 6 again" test "$(text_row 6)" = "Die Briefliste ist der Hauptbildschirm von"

keys Down
check "Down scrolls the second line to row 6" test "$(text_row 6)" = "Zettelfix. Sie zeigt alle gespeicherten Briefe,"
check "Down draws line 15 on row 19" test "$(text_row 19)" = "Die Tasten der Tastenzeile"

keys Up
check "Up shows the first line again" test "$(text_row 6)" = "Die Briefliste ist der Hauptbildschirm von"

keys F1
check "F1 in the viewer opens the about box" wait_for "Zettelfix Version 3.0"
keys x
sleep 0.3
check "any key closes the about box" gone "Zettelfix Version 3.0"
check "the viewer stays open" wait_for "[ Die Briefliste ]"
check "the viewer still shows its page" test "$(text_row 6)" = "Die Briefliste ist der Hauptbildschirm von"

keys Escape
sleep 0.5
check "Esc closes the viewer" gone "[ Die Briefliste ]"
check "the desktop is as before" same_screen "$desktop"

keys F10
check "F10 still ends the program with exit code 0" test "$(wait_exit "$dir")" = 0

# Without the help files F1 does nothing visible.
rm -f "$dir/ZETT.HLP"
start_zett "$dir"
wait_for "Zettelfix 3.0" >/dev/null
sleep 1
desktop=$(screen)
keys F1
sleep 0.5
check "without ZETT.HLP F1 leaves the desktop unchanged" same_screen "$desktop"
keys F10
check "and the program ends normally" test "$(wait_exit "$dir")" = 0

finish
