#!/usr/bin/env bash
# Printing and faxing from the letter form: F2 with LPT1 sent to a file,
# F3 with a fax directory whose BITFAX.BAT records its command line; the
# screen comes back whole, and zettutil print and fax give the same bytes.
. "$(dirname "$0")/lib.sh"

dir=$(make_folder output)
faxdir="$WORK/fax dir"
mkdir -p "$faxdir"
cat > "$faxdir/BITFAX.BAT" <<'BAT'
printf '%s\n' "$@" > ARGS.TXT
pwd > PWD.TXT
BAT

# The settings: InitString ESC @ and the fax directory, in a ZETT.CFG made
# from the defaults that the first start writes.
first_start "$dir"
python3 - "$dir/ZETT.CFG" "$faxdir" <<'PY'
import sys
path, faxdir = sys.argv[1], sys.argv[2].encode("cp437")
cfg = bytearray(open(path, "rb").read())
assert len(cfg) == 1780
def pstr(offset, cap, value):
    cfg[offset:offset + 1 + cap] = bytes([len(value)]) + value + bytes(cap - len(value))
pstr(1262, 255, faxdir)       # FaxDir
pstr(1520, 255, b"\x1b@")     # InitString
cfg[903] = 2                  # LeftMargin
open(path, "wb").write(bytes(cfg))
PY

export ZETT_LPT1="$WORK/printer.out"
start_zett "$dir"
check "the list is up again" wait_for "F2 Neu"
keys F2
check "F2 opens the form on its kind menu" wait_for "Briefart"
keys Down
keys -l "Dr. K. Meier"
check "the recipient is typed" wait_for "Dr. K. Meier"
keys Down Down Down Down
keys -l "0221 4711"
check "the fax number is typed" wait_for "0221 4711"
keys Down Down Down Down
keys -l "Guten Tag"
check "the text is typed" wait_for "Guten Tag"

printed() { [ -s "$ZETT_LPT1" ] && [ "$(tail -c 1 "$ZETT_LPT1" | od -An -tx1 | tr -d ' ')" = 0c ]; }
before=$(screen)
keys F2
check "F2 prints the letter, ending with a form feed" wait_until "$TIMEOUT" printed
check "the printer got InitString first" test "$(head -c 2 "$ZETT_LPT1" | od -An -tx1 | tr -d ' ')" = 1b40
check "the printer got the recipient and the text with the margin" \
    bash -c 'grep -qa "Dr. K. Meier" "$1" && grep -qa "^  Guten Tag" "$1"' _ "$ZETT_LPT1"
check "the form is as before" test "$(screen)" = "$before"

recorded() { [ -s "$faxdir/ARGS.TXT" ] && [ -s "$faxdir/PWD.TXT" ]; }
keys F3
check "F3 runs BITFAX.BAT of the fax directory" wait_until "$TIMEOUT" recorded
check "BITFAX.BAT gets the fax file and the number" \
    test "$(cat "$faxdir/ARGS.TXT")" = $'-FDRKMEI.$$$\n-P0221\n4711'
check "BITFAX.BAT runs in the fax directory" test "$(cat "$faxdir/PWD.TXT")" = "$faxdir"
check "the fax file is there" test -s "$faxdir/DRKMEI.\$\$\$"
check "the fax file has no form feed" bash -c '! grep -qa $'"'"'\f'"'"' "$1"' _ "$faxdir/DRKMEI.\$\$\$"
check "the screen comes back whole" wait_for "F4 Drucken ohne Logo"
back() { [ "$(screen)" = "$before" ]; }
check "... exactly as it was" wait_until "$TIMEOUT" back

keys F10
check "F10 stores the letter" wait_for "F2 Neu"
keys F10
check "the program ends" test "$(wait_exit "$dir")" = 0

"$dir/zettutil" print "$dir" 1 > "$WORK/print.bin"; code=$?
check "zettutil print exits 0" test "$code" = 0
check "zettutil print gives the printer's bytes" cmp "$WORK/print.bin" "$ZETT_LPT1"
"$dir/zettutil" fax "$dir" 1 > "$WORK/fax.bin" 2> "$WORK/fax.err"; code=$?
check "zettutil fax exits 0" test "$code" = 0
check "zettutil fax gives the fax file's bytes" cmp "$WORK/fax.bin" "$faxdir/DRKMEI.\$\$\$"
check "zettutil fax names the command on standard error" \
    test "$(cat "$WORK/fax.err")" = 'BITFAX.BAT -FDRKMEI.$$$ -P0221 4711'

finish
