#!/usr/bin/env python3
"""Bytes the terminal receives for one character typed into a text line of
the letter form: zett runs on a pseudo-terminal of 80 x 25 (TERM
xterm-256color) in a copy of a program folder; the form is opened with F2,
the cursor taken down to the first text line, and then characters are typed
one at a time. For each, the output is read until the terminal has been
quiet for a moment. Prints the mean and the largest count."""
import os, pty, select, shutil, signal, struct, subprocess, sys, tempfile, time, fcntl, termios

QUIET = 0.25  # seconds without output that end one answer
TYPED = "Sehr geehrte Damen und Herren"


def read_answer(fd, deadline=5.0):
    data = b""
    end = time.monotonic() + deadline
    while time.monotonic() < end:
        ready, _, _ = select.select([fd], [], [], QUIET)
        if not ready:
            break
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        data += chunk
    return data


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else "build-bench/program"
    work = tempfile.mkdtemp(prefix="zett-termbytes-")
    try:
        folder = os.path.join(work, "zett")
        shutil.copytree(program, folder)
        for name in ("ZETT.CFG", "ZETT.KE3", "ZETT.KI3"):
            if os.path.exists(os.path.join(folder, name)):
                os.remove(os.path.join(folder, name))
        pid, fd = pty.fork()
        if pid == 0:
            os.environ["TERM"] = "xterm-256color"
            os.environ.setdefault("LANG", "C.UTF-8")
            os.chdir(folder)
            os.execv("./zett", ["./zett"])
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        read_answer(fd)
        os.write(fd, b"\x1bOQ")  # F2: a new letter
        read_answer(fd)
        for _ in range(9):  # kind menu -> header fields -> first text line
            os.write(fd, b"\x1b[B")
            read_answer(fd)
        counts = []
        for ch in TYPED:
            os.write(fd, ch.encode())
            counts.append(len(read_answer(fd)))
        os.kill(pid, signal.SIGTERM)
        os.waitpid(pid, 0)
        mean = sum(counts) / len(counts)
        print(f"Bytes sent to the terminal per character typed into a text line: "
              f"mean {mean:.1f}, largest {max(counts)} (goal: largest <= 16), over {len(counts)} characters")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
