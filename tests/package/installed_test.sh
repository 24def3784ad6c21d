#!/usr/bin/env bash
# The installed package as a user meets it: zett and zettutil from PATH, run
# by a user who is not root with an empty HOME. zett starts on the letter
# list and F10 ends it with code 0; a card imported with zettutil prints
# through the installed template and renders to a PDF; the man pages format.
# Needs tmux, pdftotext (poppler-utils) and man (man-db) besides the package.
. "$(dirname "$0")/../e2e/lib.sh" installed

check "not run as root" test "$(id -u)" != 0
check "HOME is empty" test -z "$(ls -A "$HOME")"
ZETT=$(command -v zett)
ZETTUTIL=$(command -v zettutil)
check "zett and zettutil are on PATH" test -x "$ZETT" -a -x "$ZETTUTIL"
USER_DIR=$HOME/.local/share/zett
RUN_FOLDER=$WORK

# ---- zett in a terminal: the letter list, F10 ends it
TMUX_STARTED=1
tmux -L "$SOCKET" -f /dev/null start-server \; set-option -g status off \; \
    new-session -d -s t -x 80 -y 25 \
    "cd && '$ZETT'; echo \$? > '$WORK/exit.tmp'; mv '$WORK/exit.tmp' '$WORK/exit.code'; $HOLD_PANE"
check "zett shows the letter list" wait_for_row 25 "^ F1 Hilfe  F2 Neu"
check "with the title line" wait_for_row 1 "Zettelfix 3.0"
keys F10
check "F10 ends it with code 0" test "$(wait_exit)" = 0
check "the user's folder holds ZETT.CFG" test "$(stat -c %s "$USER_DIR/ZETT.CFG" 2>/dev/null)" = 1780

# ---- a card imported, printed through the installed template, rendered
printf '[{"date": " 1.03.1994", "kind": 1, "recipient": "Firma Neu", "lines": ["Guten Tag"]}]' > "$WORK/one.json"
check "zettutil import adds the card" test "$(zettutil import --format json "$WORK/one.json")" = "1 card added"
check "zettutil list shows it" grep -q "Firma Neu" <(zettutil list)
zettutil print 1 > "$WORK/letter.prn"
check "zettutil print 1 merges it into the installed ZETT1.TXT" \
    grep -q "T E L E F A X - D E C K B L A T T" "$WORK/letter.prn"
check "the letter's recipient is in it" grep -q "Firma Neu" "$WORK/letter.prn"
zettutil render < "$WORK/letter.prn" > "$WORK/letter.pdf"
check "zettutil render makes a PDF of it" test "$(head -c 5 "$WORK/letter.pdf")" = "%PDF-"
pdftotext "$WORK/letter.pdf" "$WORK/letter.txt"
check "the PDF shows the template and the recipient" \
    grep -q "Firma Neu" "$WORK/letter.txt"
check "and the template's heading" grep -q "T E L E F A X" "$WORK/letter.txt"

# ---- the man pages
for page in zett zettutil; do
    check "man $page formats" bash -c "MANPAGER=cat man $page 2>&1 | grep -q 'zettutil'"
done

finish
