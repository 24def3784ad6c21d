#!/usr/bin/env bash
# zettutil, the companion command, on program folders whose card files are
# made byte by byte: list, check, export, errors, and that it writes
# nothing and never touches the terminal.
. "$(dirname "$0")/lib.sh"

# make_cards DIR COUNT [damage]: ZETT.KE3 and ZETT.KI3 built from the record
# layouts. Card i is dated 1 March 1994 + (i * 37) mod 400 days, kind 1 + i mod 6.
make_cards() {
    python3 - "$@" <<'EOF'
import struct, sys
from datetime import date
folder, count = sys.argv[1], int(sys.argv[2])
damage = sys.argv[3] if len(sys.argv) > 3 else ""

def pstr(text, cap):
    b = text.encode("cp437")[:cap]
    return bytes([len(b)]) + b + bytes(cap - len(b))

def record(date, i):
    r = struct.pack("<i", date) + pstr("Empfänger %d" % i, 50) + pstr("z.Hd. Frau Groß", 50)
    r += pstr("0221 %d" % i, 50) + pstr("0221 999", 50) + pstr("2", 50)
    lines = ["Sehr geehrte Damen und Herren,   ", "", 'Zeile mit "Anführung", Komma', ""]
    r += b"".join(pstr(l, 80) for l in lines + [""] * (71 - len(lines)))
    r += bytes([1 + i % 6]) + pstr("Hauptstraße %d" % i, 50) + pstr("50667 Köln", 50)
    assert len(r) == 6113
    return r

first = (date(1994, 3, 1) - date(1600, 1, 1)).days  # day numbers count from 1 January 1600
dates = [first + (i * 37) % 400 for i in range(count)]
with open(folder + "/ZETT.KE3", "wb") as f:
    for i, d in enumerate(dates):
        f.write(record(d, i))
order = sorted(range(count), key=lambda i: (dates[i], i))
with open(folder + "/ZETT.KI3", "wb") as f:
    for i in order:
        f.write(struct.pack("<ii", i, dates[i]))
    if damage == "index-tail":
        f.write(b"\x01\x02\x03")
EOF
}

# A folder with zettutil and the catalogue, which makes it the program folder.
util_folder() {
    local dir="$WORK/$1"
    rm -rf "$dir"; mkdir -p "$dir"
    cp "$PROGRAM_SOURCE/zettutil" "$PROGRAM_SOURCE/ZETT.MSG" "$dir/"
    echo "$dir"
}

fingerprint() { (cd "$1" && ls -la --time-style=+%s.%N . | grep -v ' \.\.\?$'; md5sum ZETT.* 2>/dev/null); }

# ---- a small card file -------------------------------------------------------
D=$(util_folder small)
make_cards "$D" 3
BEFORE=$(fingerprint "$D")

# The DIR defaults to zettutil's own folder, whatever the current directory.
OUT=$(cd / && "$D/zettutil" list </dev/null)
check "list without DIR reads the binary's folder" [ "$OUT" = "1  1.03.1994  Empfänger 0
2  7.04.1994  Empfänger 1
3 14.05.1994  Empfänger 2" ]
check "list with DIR gives the same" [ "$("$D/zettutil" list "$D")" = "$OUT" ]

OUT=$("$D/zettutil" check "$D"); CODE=$?
check "check of a sound card file" [ "$CODE:$OUT" = "0:3 cards, 0 problems" ]

"$D/zettutil" export "$D" --format json > "$WORK/cards.json"; CODE=$?
check "export json exits 0" [ "$CODE" = 0 ]
check "export json holds every field" python3 - "$WORK/cards.json" <<'EOF'
import json, sys
cards = json.load(open(sys.argv[1], encoding="utf-8"))
assert [c["position"] for c in cards] == [1, 2, 3]
c = cards[1]
assert c["date"] == " 7.04.1994" and c["kind"] == 2, c
assert c["recipient"] == "Empfänger 1" and c["attention"] == "z.Hd. Frau Groß"
assert c["street"] == "Hauptstraße 1" and c["city"] == "50667 Köln"
assert c["fax"] == "0221 1" and c["phone"] == "0221 999" and c["pages"] == "2"
assert c["lines"] == ["Sehr geehrte Damen und Herren,", "", 'Zeile mit "Anführung", Komma'], c["lines"]
EOF

"$D/zettutil" export --format csv "$D" > "$WORK/cards.csv"
check "export csv has a header and the lines in one field" python3 - "$WORK/cards.csv" <<'EOF'
import csv, sys
rows = list(csv.reader(open(sys.argv[1], encoding="utf-8", newline="")))
assert rows[0] == ["position", "date", "kind", "recipient", "attention", "street", "city", "fax", "phone", "pages", "lines"]
assert len(rows) == 4
assert rows[3][:4] == ["3", "14.05.1994", "3", "Empfänger 2"], rows[3]
assert rows[3][10] == 'Sehr geehrte Damen und Herren,\n\nZeile mit "Anführung", Komma', rows[3][10]
EOF

OUT=$(TERM=dumb "$D/zettutil" --help 2>&1); CODE=$?
check "--help explains the commands" [ "$CODE" = 0 ]
check "--help names list, check and export" bash -c 'grep -q "list" <<<"$1" && grep -q "check" <<<"$1" && grep -q -- "export .*--format json|csv" <<<"$1"' _ "$OUT"
check "no terminal control sequences in any output" bash -c '! grep -q $'"'"'\x1b'"'"' "$1" "$2"' _ "$WORK/cards.json" "$WORK/cards.csv"
check "zettutil wrote nothing into the folder" [ "$(fingerprint "$D")" = "$BEFORE" ]

# ---- errors --------------------------------------------------------------------
"$D/zettutil" list "$WORK/does-not-exist" > "$WORK/out" 2> "$WORK/err"; CODE=$?
check "an unreadable folder gives exit code 2" [ "$CODE" = 2 ]
check "... with one line on standard error and nothing on standard output" \
    [ "$(wc -l < "$WORK/err"):$(wc -c < "$WORK/out")" = "1:0" ]
for args in "" "frobnicate" "export $D" "export $D --format xml" "list $D $D"; do
    # shellcheck disable=SC2086
    "$D/zettutil" $args > /dev/null 2> "$WORK/err"; CODE=$?
    check "usage error '$args' gives exit code 2 and one line" [ "$CODE:$(wc -l < "$WORK/err")" = "2:1" ]
done

# ---- a damaged card file ---------------------------------------------------------
D=$(util_folder damaged)
make_cards "$D" 4 index-tail
OUT=$("$D/zettutil" check); CODE=$?
check "check finds the broken index size (exit code 1)" [ "$CODE" = 1 ]
check "... names it and counts it" bash -c 'grep -q "ZETT.KI3: 35 bytes" <<<"$1" && [ "$(tail -n1 <<<"$1")" = "4 cards, 1 problem" ]' _ "$OUT"

# ---- a file size limit (ulimit -f) is a full disk -----------------------------
D=$(util_folder limited)
make_cards "$D" 3
echo '[{"date": " 5.03.1994", "kind": 1, "recipient": "Neu"}]' > "$WORK/one.json"
BEFORE=$(cd "$D" && md5sum ZETT.KE3 ZETT.KI3)
(ulimit -f 10; "$D/zettutil" import "$D" --format json "$WORK/one.json") > "$WORK/out" 2> "$WORK/err"; CODE=$?
check "an import beyond the file size limit ends with exit code 2, not the signal" [ "$CODE" = 2 ]
check "... and says the disk is full" grep -q "the disk is full" "$WORK/err"
check "... leaving the card file as it was" [ "$(cd "$D" && md5sum ZETT.KE3 ZETT.KI3)" = "$BEFORE" ]

# ---- 10,000 cards ----------------------------------------------------------------
# How fast this goes is measured by `make bench`; here only what comes out.
D=$(util_folder big)
make_cards "$D" 10000
check "list shows all 10,000 cards" [ "$("$D/zettutil" list | wc -l)" = 10000 ]
check "check of 10,000 cards" [ "$("$D/zettutil" check)" = "10000 cards, 0 problems" ]
"$D/zettutil" export --format json > "$WORK/big.json"; CODE=$?
check "json export of 10,000 cards" python3 - "$CODE" "$WORK/big.json" <<'EOF'
import json, sys
assert sys.argv[1] == "0", "exit code " + sys.argv[1]
cards = json.load(open(sys.argv[2], encoding="utf-8"))
assert [c["position"] for c in cards] == list(range(1, 10001))
EOF
"$D/zettutil" export --format csv > "$WORK/big.csv"; CODE=$?
check "csv export of 10,000 cards" python3 - "$CODE" "$WORK/big.csv" <<'EOF'
import csv, sys
assert sys.argv[1] == "0", "exit code " + sys.argv[1]
rows = list(csv.reader(open(sys.argv[2], encoding="utf-8", newline="")))
assert [r[0] for r in rows[1:]] == [str(i) for i in range(1, 10001)]
EOF

finish
