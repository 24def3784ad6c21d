#!/usr/bin/env bash
# Runs every benchmark program of a build folder (default build-bench) and
# prints its figures, then each case over a card file beside the Cat case of
# the same card count: how many times longer it takes than reading the card
# file with cat. Further arguments go to each program, e.g.
#   bash bench/run.sh build-bench --benchmark_filter=list
# Nothing here is asserted: the figures are for people to read.
set -euo pipefail
build=${1:-build-bench}
shift || true
out=$(mktemp -d /tmp/zett-bench-XXXXXX)
trap 'rm -rf "$out"' EXIT

found=0
for program in "$build"/bench/*_bench; do
    [ -x "$program" ] || continue
    found=1
    name=$(basename "$program")
    echo "== $name"
    "$program" --benchmark_out="$out/$name.json" --benchmark_out_format=json "$@"
    echo
done
[ "$found" = 1 ] || { echo "no benchmark programs in $build/bench (configure with -DZETT_BENCH=ON)" >&2; exit 2; }

python3 - "$out"/*.json <<'PY'
import json, re, sys

results = {}
for path in sys.argv[1:]:
    with open(path) as f:
        for b in json.load(f)["benchmarks"]:
            if b.get("run_type", "iteration") != "iteration" or b.get("error_occurred"):
                continue
            scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
            name = re.sub(r"/iterations:\d+", "", b["name"]).replace("/real_time", "").replace("/manual_time", "")
            results[name] = b["real_time"] * scale

def cards(name):
    m = re.search(r"/cards:(\d+)", name)
    return int(m.group(1)) if m else None

if "LogoLetterPdf" in results and "LogoLetterStream" in results:
    r, s = results["LogoLetterPdf"], results["LogoLetterStream"]
    print(f"The 1728 x 2354 logo letter at 300 dpi: PDF {r:.1f} ms beside {s:.1f} ms for its stream "
          f"({r / s:.1f}x; goal: well under 1000 ms)")
    if "ZettutilRenderPdf" in results:
        print(f"zettutil render --to pdf of it: {results['ZettutilRenderPdf']:.1f} ms")
    print()

yardstick = {cards(n): t for n, t in results.items() if n.startswith("Cat/") and cards(n)}
rows = [(n, t) for n, t in results.items() if not n.startswith("Cat/") and cards(n) in yardstick]
width = max([len(n) for n, _ in rows] + [4])
print("Beside cat ZETT.KE3 ZETT.KI3 > /dev/null (wall-clock time):")
print(f"{'case':<{width}}  {'time':>10}  {'cat':>10}  {'ratio':>7}")
for n, t in sorted(rows, key=lambda r: (cards(r[0]), r[0])):
    c = yardstick[cards(n)]
    print(f"{n:<{width}}  {t:>7.1f} ms  {c:>7.1f} ms  {t / c:>6.1f}x")

# Every figure that has a goal, beside it: (case, yardstick or None, goal,
# "x" for a ratio to the yardstick or "ms" for a time).
goals = [
    ("Zettutil/list/cards:100000", "Cat/cards:100000", 0.3, "x"),
    ("Zettutil/check/cards:100000", "Cat/cards:100000", 0.5, "x"),
    ("Zettutil/export_json/cards:100000", "Cat/cards:100000", 0.75, "x"),
    ("StoreOneCard/entries:100000", "CopySyncRenameIndex/entries:100000", 2.0, "x"),
    ("ImportOneCard/entries:100000", "CopySyncRenameIndex/entries:100000", 2.0, "x"),
    ("ListEnd/cards:100000", None, 20.0, "ms"),
    ("ListPgUp/cards:100000", None, 20.0, "ms"),
    ("SearchFindingTheLastCard/cards:100000", "Cat/cards:100000", 1.0, "x"),
    ("ZettutilLogoPcl300", "NetpbmPcxToPcl", 0.5, "x"),
    ("RenderTextLetterPdf", "EnscriptPs2pdfTextLetter", 0.25, "x"),
]
print()
print("Figures beside their goals:")
print(f"{'case':<40}  {'figure':>10}  {'goal':>8}  met")
for name, base, goal, unit in goals:
    if name not in results or (base and base not in results):
        print(f"{name:<40}  {'(not run)':>10}")
        continue
    value = results[name] / results[base] if base else results[name]
    shown = f"{value:.2f}x" if unit == "x" else f"{value:.2f} ms"
    goal_text = "-" if goal is None else (f"<= {goal:g}x" if unit == "x" else f"< {goal:g} ms")
    met = "" if goal is None else ("yes" if value <= goal else "NO")
    print(f"{name:<40}  {shown:>10}  {goal_text:>8}  {met}")
print("(zettutil logo at 300 dpi beside pcxtoppm | ppmtopgm | pgmtopbm | pbmtolj -packbits on the same"
      f" picture, whole commands: {results.get('ZettutilLogoPcl300', float('nan')):.1f} ms beside"
      f" {results.get('NetpbmPcxToPcl', float('nan')):.1f} ms; LogoPrint into memory"
      f" {results.get('LogoPrintPcl300', float('nan')):.1f} ms)")
PY

echo
python3 "$(dirname "$0")/termbytes.py" "$build/program"
echo
python3 "$(dirname "$0")/ptyfigures.py" "$build"
