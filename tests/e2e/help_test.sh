#!/usr/bin/env bash
# The help viewer on the desktop: F1 opens topic 0, the paging and
# scrolling keys, the about box, and Esc back to the unchanged desktop.
. "$(dirname "$0")/lib.sh"

# Waits until row $1 of the viewer's text area (from column 17 on) holds
# exactly the text $2, followed by blanks up to the frame.
page_row() { wait_for_row "$1" "^.{16}$(regex_quote "$2") *│"; }
screen_is() { [ "$(screen)" = "$1" ]; }
screen_without_pointer_is() { [ "$(screen_without_pointer)" = "$1" ]; }

FIRST="Die Briefliste ist der Hauptbildschirm von"
SECOND="Zettelfix. Sie zeigt alle gespeicherten Briefe,"
PAGE2="Die Tasten der Tastenzeile"

dir=$(make_folder help)
start_zett "$dir"
check "desktop shows" wait_for "Zettelfix 3.0"
check "the pointer is drawn at the first idle pause" wait_for "$POINTER"
desktop=$(screen)

keys F1
check "F1 opens the help with its title on the frame" wait_for "[ Die Briefliste ]"
check "the title lies on the top frame line (row 3)" wait_for_row 3 '┌─+\[ Die Briefliste \]─+┐'
check "the first page starts with the first line" page_row 6 "$FIRST"
check "the key line of the viewer is shown" wait_for_row 25 'BildAuf'

keys PageDown
check "PgDn shows the second page" wait_for "$PAGE2"
check "PgDn: the second page starts on row 6" page_row 6 "$PAGE2"
check "PgDn: the first page is gone" wait_gone "Hauptbildschirm"

keys PageUp
check "PgUp goes back to the first page" wait_for "Hauptbildschirm"
check "PgUp: the first line is on row 6 again" page_row 6 "$FIRST"

keys Down
check "Down scrolls the second line to row 6" page_row 6 "$SECOND"
check "Down draws line 15 on row 19" page_row 19 "$PAGE2"

keys Up
check "Up shows the first line again" page_row 6 "$FIRST"

keys F1
check "F1 in the viewer opens the about box" wait_for "Zettelfix Version 3.0"
keys x
check "any key closes the about box" wait_gone "Zettelfix Version 3.0"
check "the viewer stays open and shows its first page" page_row 6 "$FIRST"
# The key that closed the box did nothing else: the next key is the
# viewer's own.
keys Down
check "the viewer still takes its keys" page_row 6 "$SECOND"

keys Escape
check "Esc closes the viewer" wait_gone "[ Die Briefliste ]"
check "the desktop is as before" wait_until "$TIMEOUT" screen_is "$desktop"

keys F10
check "F10 still ends the program with exit code 0" test "$(wait_exit)" = 0

# Without the help files F1 does nothing visible. The pointer moved after
# F1 shows that F1 has been read.
rm -f "$dir/ZETT.HLP"
start_zett "$dir"
check "without ZETT.HLP: the desktop" wait_for "$POINTER"
desktop=$(screen_without_pointer)
keys F1
mouse_move 10 5
check "the mouse report after F1 moves the pointer" wait_for_row 5 "^ {9}$POINTER"
check "without ZETT.HLP F1 leaves the desktop unchanged" screen_without_pointer_is "$desktop"
keys F10
check "and the program ends normally" test "$(wait_exit)" = 0

finish
