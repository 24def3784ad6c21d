#!/usr/bin/env bash
# One program at a time on a card file: a second zett on the same folder
# ends at once with its line and exit code 2, in a second tmux window, while
# the first works on; zettutil import is refused while zett runs, list still
# reads; after kill -9 of the first, a new start works.
. "$(dirname "$0")/lib.sh"

dir=$(make_folder lock)
start_zett "$dir"
check "the first zett shows its desktop" wait_for_row 25 "^ F1 Hilfe"

# The second zett in a window of its own; its shell records the exit code.
tmux -L "$SOCKET" new-window -d -t t -n second \
    "cd '$dir' && ./zett 2> second.err; echo \$? > second.tmp; mv second.tmp second.code; $HOLD_PANE"
second_ended() { [ -s "$dir/second.code" ]; }
check "the second zett ends" wait_until "$TIMEOUT" second_ended
check "the second zett ends with exit code 2" test "$(cat "$dir/second.code" 2>/dev/null)" = 2
check "its line says in German that the card file is in use" \
    grep -q "Die Kartei in .* ist schon in Gebrauch: Zettelfix läuft dort bereits." "$dir/second.err"
check "it never took the terminal (no screen drawn in its window)" \
    test -z "$(tmux -L "$SOCKET" capture-pane -t t:second -p | grep -F 'Zettelfix 3.0')"

# The first one works on: F1 opens its help.
keys F1
check "the first zett still takes keys" wait_for "[ Die Briefliste ]"
keys Escape
check "its help closes again" wait_gone "[ Die Briefliste ]"

printf '[{"date": " 1.03.1994", "kind": 1, "recipient": "Neu"}]' > "$WORK/one.json"
"$dir/zettutil" import "$dir" --format json "$WORK/one.json" 2> "$WORK/import.err"; CODE=$?
check "zettutil import is refused while zett runs (code 2)" test "$CODE" = 2
check "the refusal says why" grep -q "in use by zett" "$WORK/import.err"
check "zettutil list still reads" "$dir/zettutil" list "$dir"

# A lock left by a killed program does not block the next start.
pid=$(zett_pid)
check "the first zett's process is found" test -n "$pid"
kill -9 "$pid"
wait_until "$TIMEOUT" zett_ended >/dev/null
start_zett "$dir"
check "after kill -9 a new zett starts" wait_for_row 25 "^ F1 Hilfe"
keys F10
check "and ends normally" test "$(wait_exit)" = 0
"$dir/zettutil" import "$dir" --format json "$WORK/one.json" > "$WORK/import.out"; CODE=$?
check "with no zett running the import works" test "$CODE:$(cat "$WORK/import.out")" = "0:1 card added"
finish
