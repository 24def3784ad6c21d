#!/usr/bin/env python3
"""Whole-program figures of zett on a pseudo-terminal of 80 x 25, each in
paired runs that take turns with their yardstick, as medians:

- start-up: zett on 1,000 cards, from its start to the list drawn, beside
  bareterm (a bare ncurses program drawing 80 x 25) from its start to its
  end;
- search: zett on 65,535 cards (the most a list counts, so that the last
  card can be shown), the search key typed into F4's field, from Enter to
  the list shown again with the match, the last card (every card is read),
  beside cat ZETT.KE3 ZETT.KI3 > /dev/null.

Usage: ptyfigures.py BUILD [RUNS]  (BUILD/program, BUILD/bench/makecards and
BUILD/bench/bareterm are used). Nothing is asserted: the figures are for
people to read."""
import os, re, shutil, statistics, struct, subprocess, sys, tempfile, time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ptydrive  # noqa: E402

SEARCH_KEY = b"ZIELKUNDE"  # makecards --mark-last gives only the last card this
SEARCH_CARDS = 65535


def list_drawn(screen):
    rows = screen.rows()
    return "F10 Ende" in rows[-1] and "Empfänger" in rows[3]


def start_up(build, work, runs):
    folder = ptydrive.program_folder(os.path.join(build, "program"), work, "start")
    subprocess.run([os.path.join(build, "bench", "makecards"), folder, "1000"], check=True)
    bare = os.path.abspath(os.path.join(build, "bench", "bareterm"))
    zett, yardstick = [], []
    for i in range(runs + 2):  # the first two warm the caches and are not counted
        run = ptydrive.Run(folder, [bare])
        run.pieces()
        took = run.wait() - run.started
        run.stop()
        if i >= 2:
            yardstick.append(took)
        run = ptydrive.Run(folder, ["./zett"])
        try:
            took = run.until(list_drawn, "the letter list at start") - run.started
        finally:
            run.stop()
        if i >= 2:
            zett.append(took)
    return statistics.median(zett), statistics.median(yardstick)


def last_card(folder):
    """The recipient shown for the card of the last index entry."""
    with open(os.path.join(folder, "ZETT.KI3"), "rb") as index:
        index.seek(-8, os.SEEK_END)
        record, _ = struct.unpack("<ii", index.read(8))
    return re.compile(rf"Empfänger {record}\b")


def search(build, work, runs):
    folder = ptydrive.program_folder(os.path.join(build, "program"), work, "search")
    subprocess.run([os.path.join(build, "bench", "makecards"), folder, str(SEARCH_CARDS), "--mark-last"], check=True)
    shown = last_card(folder)
    files = [os.path.join(folder, "ZETT.KE3"), os.path.join(folder, "ZETT.KI3")]
    zett, yardstick, missed = [], [], 0
    run = ptydrive.Run(folder, ["./zett"])
    try:
        run.until(list_drawn, "the letter list at start", deadline=30)
        for i in range(runs + 1):  # the first warms the caches and is not counted
            run.send(b"\x1bOS")  # F4
            run.answer()
            if "Suchbegriff" not in run.screen.text():
                run.send(b"N")  # after a match: not a continued search, but from the first card
            run.until(lambda s: "Suchbegriff" in s.text(), "the search field")
            run.send(SEARCH_KEY)
            run.until(lambda s: SEARCH_KEY.decode() in s.text(), "the search key typed")
            # The screen is written when the program next waits for a key:
            # the first answer to Enter is the list after the search.
            sent = run.send(b"\r")
            took = run.until(lambda s: "Suchbegriff" not in s.text(), "the list after the search", deadline=60) - sent
            if i >= 1 and not shown.search(run.screen.text()):
                missed += 1
            started = time.monotonic()
            subprocess.run(["cat"] + files, stdout=subprocess.DEVNULL, check=True)
            if i >= 1:
                zett.append(took)
                yardstick.append(time.monotonic() - started)
    finally:
        run.stop()
    return statistics.median(zett), statistics.median(yardstick), missed


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build-bench"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 21
    work = tempfile.mkdtemp(prefix="zett-ptyfigures-")
    try:
        z, b = start_up(build, work, runs)
        print(f"zett start-up on 1,000 cards to the list drawn: {z * 1000:.1f} ms beside {b * 1000:.1f} ms for a bare "
              f"ncurses program drawing 80 x 25 ({z / b:.2f}x; goal <= 1.25x{'' if z / b <= 1.25 else ', NOT met'}), "
              f"medians of {runs} paired runs")
        shutil.rmtree(os.path.join(work, "start"), ignore_errors=True)
        z, c, missed = search(build, work, max(5, runs // 2))
        print(f"zett search on 65,535 cards, Enter to the list drawn with the match, the last card: {z * 1000:.1f} ms beside {c * 1000:.1f} ms "
              f"for cat of the card files ({z / c:.2f}x; goal <= 1x{'' if z / c <= 1 else ', NOT met'}), "
              f"medians of {max(5, runs // 2)} paired runs")
        if missed:
            print(f"  (in {missed} of the searches the list did not show the last card, the match)")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
