#!/usr/bin/env bash
# zettutil preview on a pseudo-terminal that plays a terminal
# (fake_terminal.py): one that answers sixel gets a DCS sixel picture of
# the page at the size that fits its window, one that answers kitty gets
# APC chunks of a PNG, one that shows no pictures or answers nothing gets
# where the PDF is; the terminal's settings are back after, also when
# SIGTERM ends the waiting; output that is no terminal asks nothing.
. "$(dirname "$0")/lib.sh"

dir=$(make_folder preview)
Z="$dir/zettutil"
make_letters "$dir"
FAKE="$(dirname "$0")/fake_terminal.py"
export TMPDIR="$WORK"
unset DISPLAY WAYLAND_DISPLAY

# on_terminal ANSWERS NAME [FLAGS] -- COMMAND: the command on the fake
# terminal; its bytes in $WORK/NAME, how it ended in $WORK/NAME.json.
on_terminal() {
    local answers=$1 name=$2; shift 2
    timeout 60 python3 "$FAKE" "$answers" "$WORK/$name" "$@"
}

# ended NAME CODE QUESTIONS: it ended with CODE, the terminal was asked
# QUESTIONS questions, and echo and line editing were back on after it.
ended() {
    python3 - "$WORK/$1.json" "$2" "$3" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))
want = {"code": int(sys.argv[2]), "restored": True, "questions": int(sys.argv[3])}
got = {k: r[k] for k in want}
if got != want:
    print("  want", want, "\n  got ", got)
    sys.exit(1)
PY
}

# pictures NAME KIND COUNT WIDTH HEIGHT: COUNT pictures of KIND (sixel or
# kitty) in the bytes, each of an A4 page no larger than WIDTH x HEIGHT
# pixels and less than one dot per inch smaller; then the line naming the
# PDF, which holds the letter.
pictures() {
    python3 - "$WORK/$1" "$2" "$3" "$4" "$5" <<'PY'
import base64, re, struct, subprocess, sys
out, kind, count, width, height = open(sys.argv[1], "rb").read(), sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
sizes = []
if kind == "sixel":
    assert b"\x1b_Ga=T" not in out, "kitty graphics on a sixel terminal"
    for m in re.finditer(rb'\x1bP[0-9;]*q"1;1;(\d+);(\d+)[^\x1b]*\x1b\\', out):
        sizes.append((int(m.group(1)), int(m.group(2))))
else:
    assert b"\x1bP" not in out, "sixel on a kitty terminal"
    png = b""
    for m in re.finditer(rb'\x1b_G([^;]*);([A-Za-z0-9+/=]*)\x1b\\', out):
        keys, data = m.group(1).decode(), m.group(2)
        if "a=q" in keys:
            continue  # the question itself
        assert len(data) <= 4096, len(data)
        png += data
        if "m=0" in keys.split(","):
            raw = base64.b64decode(png)
            assert raw[:8] == b"\x89PNG\r\n\x1a\n", raw[:8]
            sizes.append(struct.unpack(">II", raw[16:24]))
            png = b""
        else:
            assert "m=1" in keys.split(","), keys
    assert png == b"", "a picture without its last chunk"
assert len(sizes) == count, sizes
for w, h in sizes:
    assert w <= width and h <= height, (w, h)
    # one dot per inch more would not fit: A4 is 8.27 x 11.69 inches
    assert w > width - 9 or h > height - 12, (w, h)
    assert abs(h / w - 297 / 210) < 0.01, (w, h)
m = re.search(rb"the letter is in (\S+\.pdf)\r\n$", out)
assert m, out[-200:]
text = subprocess.run(["pdftotext", m.group(1), "-"], capture_output=True).stdout.decode()
assert "Müller & Söhne 1" in text, text[:200]
PY
}

# no_pictures NAME: neither sixel nor kitty pictures, and the line naming
# the PDF at the end.
no_pictures() {
    python3 - "$WORK/$1" <<'PY'
import re, sys
out = open(sys.argv[1], "rb").read()
assert b"\x1bP" not in out and b"\x1b_Ga=T" not in out, out[:200]
assert re.search(rb"the letter is in \S+\.pdf\r?\n$", out), out[-200:]
PY
}

# sixel: a window of 1400 x 1000 pixels in 50 rows of 20 pixels; three
# rows stay free below the page.
on_terminal sixel sixel -- "$Z" preview "$dir" 2
check "a sixel terminal: preview ends, asked three questions, settings back" ended sixel 0 3
check "a sixel terminal gets one sixel picture of the page that fits the window" pictures sixel sixel 1 1400 940

# kitty: 1200 x 900 pixels only in the kernel's window size, 45 rows.
on_terminal kitty kitty -- "$Z" preview "$dir" 2
check "a kitty terminal: preview ends, settings back" ended kitty 0 3
check "a kitty terminal gets the page as a PNG in chunks, fitting the window" pictures kitty kitty 1 1200 840

on_terminal plain plain -- "$Z" preview "$dir" 2
check "a terminal without pictures: preview ends, settings back" ended plain 0 3
check "a terminal without pictures gets where the PDF is" no_pictures plain

on_terminal none none -- "$Z" preview "$dir" 2
check "a terminal that answers nothing: preview ends after its wait, settings back" ended none 0 3
check "a terminal that answers nothing gets where the PDF is" no_pictures none

on_terminal none term --term-after-ask -- "$Z" preview "$dir" 2
check "SIGTERM while waiting for answers: the program ends by it, settings back" ended term $((-15)) 3

on_terminal sixel piped --stdout-pipe -- "$Z" preview "$dir" 2
check "standard output a pipe: the terminal is asked nothing" ended piped 0 0
check "standard output a pipe: where the PDF is, no picture" no_pictures piped

# render --to terminal: a stream of two pages, one below the other.
printf '\033(10UErste Seite\r\n\fZweite Seite\r\n\f' > "$WORK/two.prn"
on_terminal sixel two -- "$Z" render --to terminal "$WORK/two.prn"
check "render --to terminal shows both pages with their numbers" python3 - "$WORK/two" <<'PY'
import re, sys
out = open(sys.argv[1], "rb").read()
pictures = re.findall(rb'\x1bP[0-9;]*q"1;1;\d+;\d+[^\x1b]*\x1b\\', out)
after = out[out.index(b"\x1b[c") + 3:]
assert after.startswith(b"\r\x1b[K"), after[:20]  # what a terminal may have printed of the query is erased
text = re.sub(rb'\x1bP[^\x1b]*\x1b\\', b"", after[4:])
assert len(pictures) == 2, len(pictures)
assert re.fullmatch(rb"\r\npage 1 of 2\r\n\r\npage 2 of 2\r\nthe pages are in \S+\.pdf\r\n", text), text
PY

finish
