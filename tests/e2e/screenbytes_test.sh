#!/usr/bin/env bash
# What the terminal receives for a character typed into the letter form: a
# character whose colours are already current costs a few bytes, not a
# colour change and a reset around each one; and the cells it builds up are
# the same as the whole picture drawn afresh (after the terminal was too
# small), colours included.
. "$(dirname "$0")/lib.sh"

bytes="$WORK/typed.bytes"
piped_has() { [ -s "$bytes" ] && grep -q "$1" "$bytes"; }
# The screen with colours; the mouse pointer, hidden while typing and shown
# again after a resize, is left out.
colour_screen() { screen_colours | sed "s/$POINTER/ /g; s/ *\$//"; }
colours_equal() { [ "$(colour_screen)" = "$(cat "$1")" ]; }
# Makes the terminal too small, then big again: the program draws it whole.
redraw_whole() {
    tmux -L "$SOCKET" resize-window -t t -x 70 -y 25
    check "a terminal too small shows the message" wait_for "zu klein"
    tmux -L "$SOCKET" resize-window -t t -x 80 -y 25
}

dir=$(make_folder screenbytes)
start_zett "$dir"
check "the list is up" wait_for "F2 Neu"
new_letter_text
keys -l "Sehr geehrt"
check "the text is typed" wait_for "Sehr geehrt"
check "the cursor stands behind it" wait_until "$TIMEOUT" bash -c \
    "tmux -L '$SOCKET' display -p -t t '#{cursor_x}' | grep -qx 15"

tmux -L "$SOCKET" pipe-pane -t t -o "cat > '$bytes'"
keys -l "Q"
check "the character is typed" wait_for "Sehr geehrtQ"
check "and reaches the terminal" wait_until "$TIMEOUT" piped_has Q
tmux -L "$SOCKET" pipe-pane -t t
count=$(stat -c %s "$bytes")
check "a character in the current colours costs at most 16 bytes (it took $count)" test "$count" -le 16

colour_screen > "$WORK/typed.screen"
redraw_whole
check "the whole picture drawn afresh has the same cells and colours" \
    wait_until "$TIMEOUT" colours_equal "$WORK/typed.screen"

# Typing on top of the fresh picture builds the same cells again.
keys BSpace
keys -l "e Damen"
check "more text is typed" wait_for "Sehr geehrte Damen"
colour_screen > "$WORK/more.screen"
redraw_whole
check "and the picture drawn afresh is the same" wait_until "$TIMEOUT" colours_equal "$WORK/more.screen"

keys Escape
finish
