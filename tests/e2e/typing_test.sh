#!/usr/bin/env bash
# Typing and pasting what code page 437 lacks into the letter form: the
# euro sign, German quotes, dashes and the ellipsis are stored as a German
# office writes them without the sign; a character with no such spelling
# rings the bell and the rest of the text stays.
. "$(dirname "$0")/lib.sh"

# The CSV field of the first text line of letter 1 as export writes it.
first_line() {
    "$dir/zettutil" export "$dir" --format csv | sed -n 2p |
        PYTHONIOENCODING=utf-8 python3 -c 'import csv, sys; print(next(csv.reader(sys.stdin))[10].split("\n")[0])'
}
bell_rang() { [ "$(tmux -L "$SOCKET" display -p -t t '#{window_bell_flag}')" = 1 ]; }

dir=$(make_folder typing)
start_zett "$dir"
check "the list is up" wait_for "F2 Neu"
new_letter_text
keys -l "Preis 100 €"
check "the euro sign is typed as EUR" wait_for "Preis 100 EUR"
keys Enter
# A paste arrives in one read: every character of a spelling is typed.
keys -l "Zitat: „ja“ – gut…"
check "quotes, dash and ellipsis are typed as a German office writes them" wait_for 'Zitat: "ja" - gut...'
check "no bell yet" bash -c "! tmux -L '$SOCKET' display -p -t t '#{window_bell_flag}' | grep -qx 1"
keys Enter
keys -l "Ort: 北京 Mitte"
check "a character without a spelling is left out, the rest is typed" wait_for "Ort:  Mitte"
check "and it rings the bell" wait_until "$TIMEOUT" bell_rang
keys F10
check "F10 stores the letter" wait_for "F2 Neu"
check "the stored line says EUR" test "$(first_line)" = "Preis 100 EUR"
exported=$("$dir/zettutil" export "$dir" --format json)
check "the other lines are stored as typed" \
    bash -c '[[ $1 == *"Zitat: \\\"ja\\\" - gut..."* && $1 == *"Ort:  Mitte"* ]]' _ "$exported"
keys F10
check "F10 on the list ends the program" test "$(wait_exit "$dir")" = 0

finish
