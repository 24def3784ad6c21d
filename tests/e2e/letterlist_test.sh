#!/usr/bin/env bash
# The letter list on an empty card file: F2 writes a letter through the
# form, F10 stores it, and the list, the card file and zettutil agree on it.
. "$(dirname "$0")/lib.sh"

# The text of a list row inside the frame (columns 6 to 74), blanks trimmed
# at the end.
list_text() {
    screen_row "$1" | PYTHONIOENCODING=utf-8 python3 -c 'import sys; print(sys.stdin.read().rstrip("\n")[5:74].rstrip())'
}

RECIPIENT="Müller & Söhne"
TODAY=$(date +'%e.%m.%Y')

dir=$(make_folder list)
start_zett "$dir"
check "the empty list shows its key line" wait_for "^F2 Kopie"
check "the empty list is a frame on rows 6 and 7" wait_for_row 7 '^ {4}└─+┘'

keys F2
check "F2 opens the form" wait_gone "^F2 Kopie"
# From the kind menu down to the recipient; then four fields on to the
# fax number, and four more to the first text line. At most 15 keys at a
# time, so that none is lost from the type-ahead buffer.
keys Down
keys -l "$RECIPIENT"
check "the recipient is typed" wait_for "$RECIPIENT"
keys Down Down Down Down
keys -l "0221 4711"
check "the fax number is typed" wait_for "0221 4711"
keys Down Down Down Down
keys -l "Guten Tag"
check "the text is typed" wait_for "Guten Tag"
keys F10
check "F10 stores and the list is back" wait_for "^F2 Kopie"
check "the list has one row (frame rows 6 to 8)" wait_for_row 8 '^ {4}└─+┘'
check "the line is today's date and the recipient" test "$(list_text 7)" = " $TODAY  $RECIPIENT"
check "ZETT.KE3 holds one record of 6113 bytes" test "$(stat -c %s "$dir/ZETT.KE3")" = 6113
check "ZETT.KI3 holds one entry" test "$(stat -c %s "$dir/ZETT.KI3")" = 8
listed=$("$dir/zettutil" list "$dir")
check "zettutil lists the same card" test "$(echo "$listed" | sed -E 's/^[0-9]+ //')" = "$TODAY  $RECIPIENT"
check "zettutil lists one card" test "$(echo "$listed" | wc -l)" = 1
exported=$("$dir/zettutil" export "$dir" --format csv)
check "the fax number and the text are stored" bash -c '[[ $1 == *"0221 4711"* && $1 == *"Guten Tag"* ]]' _ "$exported"

keys F10
check "F10 on the list ends the program" test "$(wait_exit "$dir")" = 0

# The letter is still there on the next start.
start_zett "$dir"
check "the next start shows the letter" wait_for "$RECIPIENT"
check "on the same row" test "$(list_text 7)" = " $TODAY  $RECIPIENT"
keys Escape
check "Esc on the list ends the program" test "$(wait_exit "$dir")" = 0

finish
