#!/usr/bin/env bash
# zettutil render on the program's own printer streams: every line of a
# letter with umlauts in every field, printed with each template, comes
# back from the PDF at its column; form feeds make pages; logos become
# images; damaged streams end with a page or a message; and a port command
# ZETT_LPT1='|zettutil render --to pdf > out.pdf' turns F2 into a PDF.
. "$(dirname "$0")/lib.sh"

if ! command -v pdftotext >/dev/null || ! command -v pdfinfo >/dev/null; then
    echo "skipped: pdftotext and pdfinfo (poppler-utils) are not installed"
    exit 0
fi

dir=$(make_folder render)
Z="$dir/zettutil"

# set_printer INIT_HEX GRAPHICSMODE IBM
set_printer() { printer_config "$dir/ZETT.CFG" "$1" "$2" "$3" 3 5 1; }

make_letters "$dir"

# same_columns STREAM PDF LEFT_POINTS INIT_HEX: every word of every line of
# the stream after its InitString (code page 437, CR LF, FF) stands in the
# PDF on its line, at its column of 7.2 points from LEFT_POINTS, in UTF-8.
same_columns() {
    pdftotext -bbox "$2" "$WORK/bbox.html" || return 1
    python3 - "$1" "$WORK/bbox.html" "$3" "$4" <<'PY'
import html, re, sys
raw, init = open(sys.argv[1], "rb").read(), bytes.fromhex(sys.argv[4])
assert raw.startswith(init)
stream = raw[len(init):].decode("cp437")
bbox = open(sys.argv[2], encoding="utf-8").read()
left = float(sys.argv[3])
def words_of(line):
    return [(m.start(), m.group()) for m in re.finditer(r"\S+", line)]
want = []
for page in stream.split("\f"):
    lines = [words_of(l) for l in page.split("\r\n")]
    want.append([w for w in lines if w])
got = []
for page in re.findall(r"<page .*?</page>", bbox, re.S):
    rows = {}
    for x, y, text in re.findall(r'<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>(.*?)</word>', page):
        col = (float(x) - left) / 7.2
        assert abs(col - round(col)) < 0.05, (text, col)
        rows.setdefault(round(float(y), 1), []).append((round(col), html.unescape(text)))
    got.append([sorted(rows[y]) for y in sorted(rows)])
while want and not want[-1]:
    want.pop()
if want != got:
    for p, (a, b) in enumerate(zip(want, got)):
        for l, (x, y) in enumerate(zip(a, b)):
            if x != y:
                print("page", p + 1, "line", l + 1, "\n want", x, "\n got ", y)
                sys.exit(1)
    print("pages or lines differ in number:", [len(p) for p in want], [len(p) for p in got])
    sys.exit(1)
PY
}

# Epson (ESC t 1 ESC 6) and Laserjet (ESC ( 1 0 U): the text starts 1/6 and
# 1/4 inch in.
for family in escp:1b74011b36:2:12 pcl:1b28313055:0:18; do
    IFS=: read -r name init mode left <<<"$family"
    set_printer "$init" "$mode" 0
    for n in 1 2 3 4 5 6; do
        "$Z" print "$dir" "$n" > "$WORK/$name$n.prn"
        "$Z" render "$WORK/$name$n.prn" > "$WORK/$name$n.pdf" 2> "$WORK/$name$n.err"; code=$?
        check "$name letter $n (template ZETT$n.TXT) renders" test "$code:$(cat "$WORK/$name$n.err")" = "0:"
        check "$name letter $n: every line at its column" same_columns "$WORK/$name$n.prn" "$WORK/$name$n.pdf" "$left" "$init"
    done
    cat "$WORK/${name}1.prn" "$WORK/${name}2.prn" "$WORK/${name}3.prn" | "$Z" render > "$WORK/three.pdf"
    check "$name: three letters give three A4 pages" \
        bash -c 'pdfinfo "$1" | grep -q "^Pages: *3$" && pdfinfo "$1" | grep -q "(A4)"' _ "$WORK/three.pdf"
done

# A logo letter (kind 6) in each family: the picture becomes one image at
# the stream's resolution.
printf 'P1\n64 16\n' > "$WORK/logo.pbm"
for i in $(seq 1 16); do printf '1 0 1 1 0 0 1 1 1 0 0 0 1 1 1 1 0 0 0 0 1 1 1 1 1 0 0 0 0 0 1 0 1 0 1 1 0 0 1 1 1 0 0 0 1 1 1 1 0 0 0 0 1 1 1 1 1 0 0 0 0 0 1 0\n'; done >> "$WORK/logo.pbm"
ppmtopcx "$WORK/logo.pbm" > "$WORK/logo.pcx" 2>/dev/null
for family in pcl:1b28313055:1:0:300 epson:1b74011b36:2:0:240 ibm:1b36:2:1:240 lq:1b74011b36:3:0:360; do
    IFS=: read -r name init mode ibm dpi <<<"$family"
    set_printer "$init" "$mode" "$ibm"
    "$Z" print "$dir" 6 --logo "$WORK/logo.pcx" --scale 50 | "$Z" render --to pdf > "$WORK/logo-$name.pdf"
    check "$name logo letter: one image at $dpi dpi across" \
        bash -c 'pdfimages -list "$1" | awk "NR > 2 { n++; x = \$13 } END { exit !(n >= 1 && x == $2) }"' \
        _ "$WORK/logo-$name.pdf" "$dpi"
    check "$name logo letter: the text is there" bash -c 'pdftotext "$1" - | grep -q "Müller & Söhne 5"' _ "$WORK/logo-$name.pdf"
done
set_printer 1b28313055 1 0
"$Z" render --to png --dpi 30 "$WORK/pcl1.prn" > "$WORK/page.png"
check "--to png gives a PNG of A4 at 30 dpi" \
    bash -c 'file "$1" | grep -q "PNG image data, 248 x 351"' _ "$WORK/page.png"

# Damaged streams: a page or a clear message, never a crash or a hang.
"$Z" logo "$WORK/logo.pcx" --mode 1 > "$WORK/logo.prn"
head -c 60 "$WORK/logo.prn" > "$WORK/cut.prn"
timeout 20 "$Z" render "$WORK/cut.prn" > "$WORK/cut.pdf" 2> "$WORK/cut.err"; code=$?
check "a stream cut inside a raster row gives a page and says so" \
    bash -c '[ "$1" = 0 ] && pdfinfo "$2" | grep -q "^Pages: *1$" && grep -q "ends inside a raster row" "$3"' \
    _ "$code" "$WORK/cut.pdf" "$WORK/cut.err"
python3 -c 'import random, sys; random.seed(13); sys.stdout.buffer.write(bytes(random.randrange(256) for _ in range(200000)))' > "$WORK/random.bin"
for from in auto escp ibm pcl pclxl; do
    timeout 60 "$Z" render --from "$from" "$WORK/random.bin" > "$WORK/random.pdf" 2>/dev/null; code=$?
    check "random bytes read as $from: a PDF, no crash" bash -c '[ "$1" = 0 ] && pdfinfo "$2" >/dev/null' _ "$code" "$WORK/random.pdf"
done
# A PCL XL stream behind PJL (ghostscript's lj5mono) is told apart and drawn
# without a word on standard error; cut short, it keeps its page and says so.
xl="$(dirname "$0")/../../fuzz/corpus/render/pclxl-lj5mono.prn"
timeout 60 "$Z" render "$xl" > "$WORK/xl.pdf" 2> "$WORK/xl.err"; code=$?
check "a PCL XL stream gives its page, nothing said" \
    bash -c '[ "$1" = 0 ] && pdfinfo "$2" | grep -q "^Pages: *1$" && [ ! -s "$3" ]' _ "$code" "$WORK/xl.pdf" "$WORK/xl.err"
head -c 1000 "$xl" | timeout 60 "$Z" render > "$WORK/xlcut.pdf" 2> "$WORK/xlcut.err"; code=$?
check "a PCL XL stream cut inside its image gives the page and says so" \
    bash -c '[ "$1" = 0 ] && pdfinfo "$2" | grep -q "^Pages: *1$" && grep -q "PCL XL" "$3"' \
    _ "$code" "$WORK/xlcut.pdf" "$WORK/xlcut.err"
# Input without end, and a stream of nothing but form feeds: refused with a
# message, in little memory and time, nothing written.
for input in file stdin; do
    if [ $input = file ]; then timeout 60 "$Z" render /dev/zero > "$WORK/zero.pdf" 2> "$WORK/zero.err"; code=$?
    else timeout 60 "$Z" render < /dev/zero > "$WORK/zero.pdf" 2> "$WORK/zero.err"; code=$?; fi
    check "endless zero bytes ($input) are refused as too large" \
        bash -c '[ "$1" = 2 ] && [ ! -s "$2" ] && grep -q "holds more than 256 MB" "$3"' _ "$code" "$WORK/zero.pdf" "$WORK/zero.err"
done
head -c 1048576 /dev/zero | tr '\0' '\f' | timeout 60 "$Z" render > "$WORK/ff.pdf" 2> "$WORK/ff.err"; code=$?
check "1 MB of form feeds is refused, not a PDF of a million pages" \
    bash -c '[ "$1" = 2 ] && [ ! -s "$2" ] && grep -q "makes 1048576 empty pages" "$3"' _ "$code" "$WORK/ff.pdf" "$WORK/ff.err"
: | "$Z" render > "$WORK/empty.pdf" 2> "$WORK/empty.err"; code=$?
check "an empty stream is an error with a message" \
    test "$code:$(cat "$WORK/empty.err")" = "2:zettutil: the stream is empty: nothing to print"
"$Z" render --to svg "$WORK/pcl1.prn" > /dev/null 2> "$WORK/usage.err"; code=$?
check "an unknown output is a usage error" bash -c '[ "$1" = 2 ] && grep -q "use pdf, png, pbm or terminal" "$2"' _ "$code" "$WORK/usage.err"
check "an unknown command is counted once at the end" \
    test "$(printf 'a\033~b\033~c' | "$Z" render --from escp 2>&1 >/dev/null)" = \
    "zettutil render: 2 unknown commands skipped: ESC ~ (2x)"

# preview without a desktop says where the PDF is.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY TMPDIR="$WORK" "$Z" preview "$dir" 2); code=$?
pdf=${out#the letter is in }
check "preview without a desktop names the PDF" bash -c '[ "$1" = 0 ] && [ -f "$2" ] && pdftotext "$2" - | grep -q "Müller & Söhne 1"' _ "$code" "$pdf"

# F2 on the form through the port command.
export ZETT_LPT1="|'$Z' render --to pdf > '$WORK/out.pdf'"
start_zett "$dir"
check "the list is up again" wait_for "F2 Neu"
keys F2
check "F2 opens the form on its kind menu" wait_for "Briefart"
keys Down
keys -l "Frau Jäger"
check "the recipient is typed" wait_for "Frau Jäger"
rendered() { pdftotext "$WORK/out.pdf" - 2>/dev/null | grep -q "Frau Jäger"; }
keys F2
check "F2 gives a PDF of the letter" wait_until 20 rendered
keys Escape
finish
