"""Printer streams that other drivers write, drawn by zettutil render and
compared with the raster they were made from.

A two-page document of our own (text in several sizes, a frame, a filled
box, a thin diagonal, a checker pattern) is turned into a printer stream by
each of ghostscript's printer devices, or into CUPS raster that a CUPS
filter turns into one; ghostscript also draws the same document as a PBM at
the device's resolution. zettutil render --to pbm draws the stream at that
resolution, and the two rasters must agree: at least 97 % of the black
pixels of each are black in the other, page for page, and both have as many
pages.

A printer places the page where its paper lies, which the stream does not
say, and ghostscript's devices move the picture by their printable margins
before they write it, not always alike on every page (ljet2p writes the
second of two identical pages a quarter inch further right than the
first): the render may sit some dots off the reference. The offset is found
for each page, within an inch (from the rows' and columns' black counts,
then refined), and shown.

At 72 or 144 rows per inch a device's raster may also sit a fraction of a
row off the reference's grid (its margins are no whole number of rows),
and its fills then blacken the row on each side of an edge. For such
streams ghostscript also draws the document at four times the rows, and
each page may be matched instead against the reference whose row is black
where any of four such rows is, at any of the four phases.

For dot-matrix modes whose printers cannot fire two adjacent dots of a row,
a driver leaves out every second dot of a run; there a pixel's left and
right neighbours count as its own.

usage: foreign_streams.py ZETTUTIL WORKDIR [NAME...]
Prints one line per stream with the figures and times; exits 1 if any
stream falls short, 2 if a tool is missing.
"""
import multiprocessing
import os
import shutil
import subprocess
import sys
import time

DOCUMENT = r"""%!PS
% Page one: text at 36, 18 and 10 points, a frame, a filled box, a thin
% diagonal and a checker pattern of 4-point squares.
/Helvetica-Bold findfont 36 scalefont setfont 72 740 moveto (Zettelfix 3.0) show
/Times-Roman findfont 18 scalefont setfont 72 705 moveto (Ein Fax an das Buero, Seite eins) show
/Courier findfont 10 scalefont setfont 72 685 moveto (Courier in 10 points: 0123456789 ABCDEFG abcdefg) show
2 setlinewidth 60 380 moveto 470 0 rlineto 0 280 rlineto -470 0 rlineto closepath stroke
90 420 140 110 rectfill
0.5 setlinewidth 260 400 moveto 510 640 lineto stroke
0 1 23 { /i exch def 0 1 23 { /j exch def
  i j add 2 mod 0 eq { 300 i 4 mul add 120 j 4 mul add 4 4 rectfill } if } for } for
/Helvetica findfont 8 scalefont setfont 72 90 moveto (Kleine Schrift in acht Punkten am Fuss der Seite) show
showpage
% Page two: a different picture, so that a page in the wrong place shows.
/Times-Bold findfont 24 scalefont setfont 100 760 moveto (Seite zwei) show
1 setlinewidth 80 80 moveto 515 700 lineto stroke
72 200 160 160 rectfill
4 setlinewidth 300 150 200 120 rectstroke
0 1 15 { /i exch def 0 1 15 { /j exch def
  i j add 2 mod 1 eq { 350 i 6 mul add 500 j 6 mul add 6 6 rectfill } if } for } for
/Courier-Bold findfont 12 scalefont setfont 72 60 moveto (Ende des Dokuments) show
showpage
"""

# A PPD that is just enough for a CUPS raster filter: the model it drives
# and A4 paper.
PPD = """*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "ZTEST.PPD"
*Manufacturer: "Test"
*Product: "(Test)"
*ModelName: "Test printer"
*ShortNickName: "Test printer"
*NickName: "Test printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsVersion: 2.4
*cupsModelNumber: {model}
*cupsFilter: "application/vnd.cups-raster 0 {filter}"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageSize
*DefaultImageableArea: A4
*ImageableArea A4/A4: "18 36 577 824"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
"""

CUPS_FILTERS = "/usr/lib/cups/filter"


class Stream:
    """name; how it is made: a ghostscript device, or a CUPS filter with
    its model number; the resolution; whether neighbours count."""

    def __init__(self, name, dpi, device=None, cups=None, model=0, neighbours=False):
        self.name, self.dpi, self.device = name, dpi, device
        self.cups, self.model, self.neighbours = cups, model, neighbours


STREAMS = [
    Stream("epson", (240, 72), device="epson", neighbours=True),
    Stream("eps9mid", (240, 216), device="eps9mid", neighbours=True),
    Stream("eps9high", (240, 216), device="eps9high", neighbours=True),
    Stream("ibmpro", (240, 72), device="ibmpro", neighbours=True),
    Stream("okiibm", (120, 72), device="okiibm", neighbours=True),
    Stream("necp6", (360, 360), device="necp6", neighbours=True),
    Stream("lq850", (360, 360), device="lq850", neighbours=True),
    Stream("epsonc", (180, 180), device="epsonc", neighbours=True),
    Stream("st800", (360, 360), device="st800", neighbours=True),
    Stream("laserjet", (300, 300), device="laserjet"),
    Stream("ljetplus", (300, 300), device="ljetplus"),
    Stream("ljet2p", (300, 300), device="ljet2p"),
    Stream("ljet3", (300, 300), device="ljet3"),
    Stream("ljet3d", (300, 300), device="ljet3d"),
    Stream("ljet4", (600, 600), device="ljet4"),
    Stream("ljet4-300", (300, 300), device="ljet4"),
    Stream("ljet4pjl", (600, 600), device="ljet4pjl"),
    Stream("deskjet", (300, 300), device="deskjet"),
    Stream("lj5mono", (600, 600), device="lj5mono"),
    Stream("lj5mono-300", (300, 300), device="lj5mono"),
    Stream("pxlmono", (600, 600), device="pxlmono"),
    Stream("pxlmono-300", (300, 300), device="pxlmono"),
    Stream("pxlcolor", (300, 300), device="pxlcolor"),
    Stream("rastertoepson-9pin", (120, 72), cups="rastertoepson", model=0, neighbours=True),
    Stream("rastertoepson-180", (180, 180), cups="rastertoepson", model=1, neighbours=True),
    Stream("rastertoepson-360", (360, 360), cups="rastertoepson", model=1, neighbours=True),
    Stream("rastertohp-300", (300, 300), cups="rastertohp", model=0),
    Stream("rastertohp-600", (600, 600), cups="rastertohp", model=0),
]

GS = ["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sPAPERSIZE=a4", "-dFIXEDMEDIA"]


def run(args, **kw):
    return subprocess.run(args, check=True, **kw)


def read_pbms(path):
    """The pictures of a multi-image raw PBM: (width, height, rows), each row
    an int whose highest bit is the leftmost pixel."""
    data = open(path, "rb").read()
    pages, at = [], 0
    while at < len(data):
        fields = []
        while len(fields) < 3:
            while at < len(data) and data[at : at + 1].isspace():
                at += 1
            if at < len(data) and data[at : at + 1] == b"#":
                at = data.index(b"\n", at)
                continue
            end = at
            while end < len(data) and not data[end : end + 1].isspace():
                end += 1
            fields.append(data[at:end])
            at = end
        if fields[0] != b"P4":
            raise ValueError(f"{path}: no raw PBM at byte {at}")
        at += 1
        w, h = int(fields[1]), int(fields[2])
        stride = (w + 7) // 8
        rows = [int.from_bytes(data[at + r * stride : at + (r + 1) * stride], "big") >> (stride * 8 - w)
                for r in range(h)]
        at += stride * h
        pages.append((w, h, rows))
    return pages


def shifted(rows, dx, dy, height):
    """rows moved dx pixels right and dy down, in a picture height rows tall."""
    out = [0] * height
    for y, r in enumerate(rows):
        t = y + dy
        if 0 <= t < height and r:
            out[t] = r >> dx if dx >= 0 else r << -dx
    return out


def widened(rows):
    return [r | r << 1 | r >> 1 for r in rows]


def black(rows):
    return sum(r.bit_count() for r in rows)


def found(rows, other):
    return sum((a & b).bit_count() for a, b in zip(rows, other))


def profile_shift(a, b, most):
    """The shift of b against a, within most, that lines up their profiles best."""
    best, best_score = 0, -1
    for s in range(-most, most + 1):
        score = sum(a[i] * b[i - s] for i in range(max(0, s), min(len(a), len(b) + s)))
        if score > best_score:
            best, best_score = s, score
    return best


def column_profile(rows, width, step):
    """Black pixels in each band of step columns, from the left."""
    counts = [0] * (width // step + 1)
    mask = (1 << step) - 1
    for r in rows:
        x = 0
        while r:
            if r & mask:
                counts[(width - 1 - x) // step] += (r & mask).bit_count()
            r >>= step
            x += step
    return counts


def row_profile(rows, step):
    """Black pixels in each band of step rows, from the top."""
    return [sum(r.bit_count() for r in rows[y : y + step]) for y in range(0, len(rows), step)]


def same_width(page, width):
    """The page's rows as rows of width pixels, the left edges together."""
    w, h, rows = page
    if w == width:
        return page
    return (width, h, [r >> (w - width) for r in rows] if w > width else [r << (width - w) for r in rows])


def offset(ref, got, dpi):
    """The (dx, dy) that moves the render onto the reference: from the row
    and column profiles (within an inch), then the best of the pixels
    around it."""
    (w, h, rrows), (_, _, grows) = ref, same_width(got, ref[0])
    step = 4
    dy = step * profile_shift(row_profile(rrows, step), row_profile(grows, step), dpi[1] // step)
    dx = step * profile_shift(column_profile(rrows, w, step), column_profile(grows, w, step), dpi[0] // step)
    best, best_score = (dx, dy), -1
    for ddy in range(-step, step + 1):
        for ddx in range(-step, step + 1):
            score = found(rrows, shifted(grows, dx + ddx, dy + ddy, h))
            if score > best_score:
                best, best_score = (dx + ddx, dy + ddy), score
    return best


def compare(ref, got, shift, neighbours):
    """(share of the reference's black found in the render, and the other way round)."""
    w, h, rrows = ref
    grows = shifted(same_width(got, w)[2], shift[0], shift[1], h)
    mask = (1 << w) - 1
    grows = [g & mask for g in grows]
    rb, gb = black(rrows), black(grows)
    rwide = widened(rrows) if neighbours else rrows
    gwide = widened(grows) if neighbours else grows
    recall = found(rrows, gwide) / rb if rb else (1.0 if gb == 0 else 0.0)
    precision = found(grows, rwide) / gb if gb else (1.0 if rb == 0 else 0.0)
    return recall, precision


def phases(fine, height):
    """The references at a quarter of fine's rows: each row black where
    any of four rows of fine is, at each of the four phases."""
    w, h, rows = fine
    out = []
    for p in range(4):
        coarse = [0] * height
        for y in range(height):
            for r in rows[max(0, 4 * y - p) : max(0, 4 * y - p + 4)]:
                coarse[y] |= r
        out.append((w, height, coarse))
    return out


def best_match(refs, got, s):
    """The reference of refs (one page's candidates) that the render
    matches best, with its offset and figures."""
    best = None
    for ref in refs:
        shift = offset(ref, got, s.dpi)
        figures = compare(ref, got, shift, s.neighbours)
        if best is None or min(figures) > min(best[1]):
            best = (shift, figures)
    return best


def make_stream(s, work, doc):
    """Writes the stream and the reference raster; returns the seconds
    ghostscript (and the filter) took to make the stream."""
    res = f"-r{s.dpi[0]}x{s.dpi[1]}"
    prn, ref = f"{work}/{s.name}.prn", f"{work}/{s.name}-ref.pbm"
    run(GS + ["-sDEVICE=pbmraw", res, f"-sOutputFile={ref}", doc])
    if s.dpi[1] <= 144:
        run(GS + ["-sDEVICE=pbmraw", f"-r{s.dpi[0]}x{4 * s.dpi[1]}", f"-sOutputFile={work}/{s.name}-ref4.pbm", doc])
    start = time.monotonic()
    if s.device:
        run(GS + [f"-sDEVICE={s.device}", res, f"-sOutputFile={prn}", doc])
    else:
        ras, ppd = f"{work}/{s.name}.ras", f"{work}/{s.name}.ppd"
        with open(ppd, "w") as f:
            f.write(PPD.replace("{model}", str(s.model)).replace("{filter}", s.cups))
        run(GS + ["-sDEVICE=cups", res, "-dcupsColorSpace=3", "-dcupsBitsPerColor=1", f"-sOutputFile={ras}", doc],
            stderr=subprocess.DEVNULL)
        with open(prn, "wb") as out:
            run([f"{CUPS_FILTERS}/{s.cups}", "1", "office", "test", "1", "", ras], stdout=out,
                stderr=subprocess.DEVNULL, env=dict(os.environ, PPD=ppd))
    return time.monotonic() - start


def check_stream(s, zettutil, work, doc):
    """Whether the stream is drawn faithfully, and one line of figures."""
    made = make_stream(s, work, doc)
    prn, got_path = f"{work}/{s.name}.prn", f"{work}/{s.name}-render.pbm"
    start = time.monotonic()
    try:
        with open(got_path, "wb") as out:
            r = subprocess.run([zettutil, "render", "--to", "pbm", "--dpi", f"{s.dpi[0]}x{s.dpi[1]}", prn],
                               stdout=out, stderr=subprocess.PIPE, timeout=60)
    except subprocess.TimeoutExpired:
        return False, f"FAIL {s.name}: zettutil render took more than 60 s"
    took = time.monotonic() - start
    said = r.stderr.decode("utf-8", "replace").strip().replace("\n", " | ")
    if r.returncode != 0:
        return False, f"FAIL {s.name}: zettutil render ended with {r.returncode}: {said}"
    refs, gots = read_pbms(f"{work}/{s.name}-ref.pbm"), read_pbms(got_path)
    candidates = [[ref] for ref in refs]
    if s.dpi[1] <= 144:
        for page, fine in zip(candidates, read_pbms(f"{work}/{s.name}-ref4.pbm")):
            page += phases(fine, page[0][1])
    matches = [best_match(page, got, s) for page, got in zip(candidates, gots)]
    shifts, figures = [m[0] for m in matches], [m[1] for m in matches]
    worst = min([min(f) for f in figures], default=0.0)
    good = len(refs) == len(gots) and worst >= 0.97
    pages = " ".join(f"{a:.3f}/{b:.3f}" for a, b in figures)
    return good, (f"{'ok  ' if good else 'FAIL'} {s.name:20} pages {len(gots)} of {len(refs)}  "
                  f"black found ref/render {pages}  offsets {' '.join(f'{x},{y}' for x, y in shifts)} dots  "
                  f"render {took:.2f} s, made in {made:.2f} s" + (f"  [{said[:200]}]" if said else ""))


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    zettutil, work, names = sys.argv[1], sys.argv[2], sys.argv[3:]
    missing = [t for t in ("gs",) if not shutil.which(t)]
    missing += [f for f in ("rastertoepson", "rastertohp") if not os.access(f"{CUPS_FILTERS}/{f}", os.X_OK)]
    if missing:
        print("missing: " + ", ".join(missing) + " (packages ghostscript and cups)")
        return 2
    os.makedirs(work, exist_ok=True)
    doc = f"{work}/document.ps"
    with open(doc, "w") as f:
        f.write(DOCUMENT)
    streams = [s for s in STREAMS if not names or s.name in names]
    with multiprocessing.Pool(min(4, len(streams))) as pool:
        results = pool.starmap(check_stream, [(s, zettutil, work, doc) for s in streams])
    for good, line in results:
        print(line)
    return 0 if all(good for good, _ in results) else 1


if __name__ == "__main__":
    sys.exit(main())
