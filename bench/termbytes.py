#!/usr/bin/env python3
"""Bytes the terminal receives for one character typed into a text line of
the letter form: zett runs on a pseudo-terminal of 80 x 25 (ptydrive.py) in
a copy of a program folder; the form is opened with F2, the cursor taken
down to the first text line, and then characters are typed one at a time.
For each, the output is read until the terminal has been quiet for a
moment. Prints the mean and the largest count."""
import os, shutil, sys, tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ptydrive  # noqa: E402

TYPED = "Sehr geehrte Damen und Herren"


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else "build-bench/program"
    work = tempfile.mkdtemp(prefix="zett-termbytes-")
    try:
        run = ptydrive.Run(ptydrive.program_folder(program, work), ["./zett"])
        try:
            run.answer()
            run.send(b"\x1bOQ")  # F2: a new letter
            run.answer()
            for _ in range(9):  # kind menu -> header fields -> first text line
                run.send(b"\x1b[B")
                run.answer()
            counts = []
            for ch in TYPED:
                run.send(ch.encode())
                counts.append(len(run.answer()))
        finally:
            run.stop()
        mean = sum(counts) / len(counts)
        print(f"Bytes sent to the terminal per character typed into a text line: "
              f"mean {mean:.1f}, largest {max(counts)} (goal: largest <= 16), over {len(counts)} characters")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
