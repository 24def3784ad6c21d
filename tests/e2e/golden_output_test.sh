#!/usr/bin/env bash
# The bytes of every kind of letter output stay as they are: zettutil print
# and zettutil fax of six letters (one of each kind, every field with
# umlauts and frame characters) under every printer type and graphics mode,
# with and without a left margin, top lines and block characters replaced,
# and the logo letter with logos at two sizes, are compared with the
# checksums in tests/golden/output.sha256. A change that alters any printer
# byte fails here and names the outputs that differ.
# ZETT_GOLDEN_UPDATE=1 writes the checksums anew (only for a change of the
# output that is meant).
. "$(dirname "$0")/lib.sh"

SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
GOLDEN=$SOURCE/tests/golden/output.sha256
dir=$(make_folder golden)
Z=$dir/zettutil
OUT=$WORK/out
mkdir -p "$OUT"

make_letters "$dir"
python3 - "$WORK/logo.pcx" <<'PY'
import struct, sys
logo = sys.argv[1]
# A 1-bit PCX picture, 61 x 23, run-length encoded, made byte by byte.
w, h = 61, 23
bpl = (w + 15) // 16 * 2
hdr = bytes([10, 5, 1, 1]) + struct.pack("<4H", 0, 0, w - 1, h - 1) + struct.pack("<2H", 300, 300)
hdr += bytes([0, 0, 0, 255, 255, 255]) + bytes(42) + bytes([0, 1]) + struct.pack("<2H", bpl, 1)
hdr += bytes(128 - len(hdr))
data = bytearray()
for y in range(h):
    row = bytearray(bpl)
    for x in range(w):
        if (x * 7 + y * 3) % 11 < 5 or x == y:
            row[x // 8] |= 0x80 >> (x % 8)
    row = bytes(255 - b for b in row)  # PCX: 1 is white
    x = 0
    while x < len(row):
        n = 1
        while x + n < len(row) and row[x + n] == row[x] and n < 63:
            n += 1
        if n > 1 or row[x] >= 0xC0:
            data += bytes([0xC0 | n, row[x]])
        else:
            data.append(row[x])
        x += n
open(logo, "wb").write(hdr + bytes(data))
PY

# name:init:mode:ibm:left:top:block
CONFIGS="
fx:1b74011b36:2:0:0:5:1
fx-margin:1b74011b36:2:0:4:0:2
lq360:1b74011b36:3:0:0:5:1
lq180:1b74011b36:4:0:2:3:1
ibm:1b36:2:1:0:5:1
pcl150:1b28313055:0:0:0:5:1
pcl300:1b28313055:1:0:6:8:2
none::5:0:0:5:1
"
for c in $CONFIGS; do
    IFS=: read -r name init mode ibm left top block <<<"$c"
    printer_config "$dir/ZETT.CFG" "$init" "$mode" "$ibm" "$left" "$top" "$block"
    check "$name: ZETT.CFG of 1780 bytes" test "$(stat -c %s "$dir/ZETT.CFG")" = 1780
    for n in 1 2 3 4 5 6; do
        "$Z" print "$dir" "$n" > "$OUT/print-$name-$n.prn" 2> "$OUT/print-$name-$n.err"
        echo "exit $?" >> "$OUT/print-$name-$n.err"
    done
    for scale in 25 100; do
        "$Z" print "$dir" 6 --logo "$WORK/logo.pcx" --scale "$scale" > "$OUT/logo-$name-$scale.prn" \
            2> "$OUT/logo-$name-$scale.err"
        echo "exit $?" >> "$OUT/logo-$name-$scale.err"
    done
    case $name in fx|fx-margin|pcl300)
        for n in 1 2 3 4 5 6; do
            "$Z" fax "$dir" "$n" > "$OUT/fax-$name-$n.txt" 2> "$OUT/fax-$name-$n.err"
            echo "exit $?" >> "$OUT/fax-$name-$n.err"
        done ;;
    esac
done
for mode in 0 1 2 3 4; do
    "$Z" logo "$WORK/logo.pcx" --mode "$mode" --x 80 --y 120 > "$OUT/logo-alone-$mode.prn"
done
"$Z" logo "$WORK/logo.pcx" --mode 2 --ibm --x 100 --y 100 > "$OUT/logo-alone-ibm.prn"

check "every output is there" test "$(ls "$OUT" | wc -l)" -gt 100
(cd "$OUT" && sha256sum * | sed 's/  / /' | sort -k2) > "$WORK/now.sha256"
if [ "${ZETT_GOLDEN_UPDATE:-0}" = 1 ]; then
    cp "$WORK/now.sha256" "$GOLDEN"
    echo "wrote $GOLDEN"
fi
same_output() {
    diff -u "$GOLDEN" "$WORK/now.sha256" > "$WORK/diff" && return 0
    echo "     outputs that differ from tests/golden/output.sha256:" >&2
    grep '^[-+][0-9a-f]' "$WORK/diff" | sed 's/^/     /' >&2
    return 1
}
check "every printer and fax byte as before" same_output

finish
