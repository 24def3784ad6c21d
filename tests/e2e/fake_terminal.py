#!/usr/bin/env python3
"""Runs a command on a pseudo-terminal and plays the terminal: it answers
the questions the command asks as the terminal named by ANSWERS would,
keeps every byte the command writes, and says how the command ended.

fake_terminal.py ANSWERS OUT [--stdout-pipe] [--term-after-ask] -- COMMAND...

ANSWERS: sixel (device attributes with 4, the window's pixels on CSI 14 t,
the attributes' answer cut in two writes), kitty (graphics OK, attributes
without 4, pixels only in the kernel's window size), plain (attributes
without 4), none (no answer at all). OUT gets the bytes; OUT.json how the
command ended, whether the terminal's echo and line editing were back on
after it, and how many questions the terminal got.
--stdout-pipe: the command's standard output is a pipe (kept in OUT), its
terminal still the pseudo-terminal. --term-after-ask: SIGTERM is sent once
the command has asked.
Everything waits at most 30 seconds, then the command is killed.
"""
import fcntl, json, os, select, signal, struct, subprocess, sys, termios, time

ROWS, COLS = 50, 140
QUERY_KITTY, QUERY_SIZE, QUERY_DA = b"\x1b_G", b"\x1b[14t", b"\x1b[c"


def main():
    answers, out = sys.argv[1], sys.argv[2]
    flags = sys.argv[3:sys.argv.index("--")]
    command = sys.argv[sys.argv.index("--") + 1:]
    master, slave = os.openpty()
    xpix, ypix = (1200, 900) if answers == "kitty" else (0, 0)
    rows = 45 if answers == "kitty" else ROWS
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, COLS, xpix, ypix))

    def child_setup():
        os.setsid()
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)

    pipe_out = subprocess.PIPE if "--stdout-pipe" in flags else slave
    p = subprocess.Popen(command, stdin=slave, stdout=pipe_out, stderr=slave, preexec_fn=child_setup)
    os.close(slave)
    seen, piped = b"", b""
    answered = {QUERY_KITTY: False, QUERY_SIZE: False, QUERY_DA: False}
    questions = 0
    termed = False
    restored = None
    deadline = time.monotonic() + 30
    readers = [master] + ([p.stdout.fileno()] if p.stdout else [])
    while readers and time.monotonic() < deadline:
        ready, _, _ = select.select(readers, [], [], 0.2)
        for fd in ready:
            try:
                data = os.read(fd, 65536)
            except OSError:
                data = b""
            if not data:
                readers.remove(fd)
                continue
            if fd == master:
                seen += data
            else:
                piped += data
        for q in answered:
            if not answered[q] and q in seen:
                answered[q] = True
                questions += 1
                reply(master, answers, q)
        if "--term-after-ask" in flags and not termed and answered[QUERY_DA]:
            termed = True
            p.send_signal(signal.SIGTERM)
        if p.poll() is not None and restored is None:
            restored = settings_back(master)
        if p.poll() is not None and master not in ready:
            break
    if p.poll() is None:
        p.kill()
    code = p.wait()
    if restored is None:
        restored = settings_back(master)
    with open(out, "wb") as f:
        f.write(piped if "--stdout-pipe" in flags else seen)
    with open(out + ".json", "w") as f:
        json.dump({"code": code, "restored": restored, "questions": questions,
                   "terminal_bytes": len(seen)}, f)


def settings_back(master):
    try:
        lflag = termios.tcgetattr(master)[3]
    except termios.error:
        return None
    return bool(lflag & termios.ECHO) and bool(lflag & termios.ICANON)


def reply(master, answers, question):
    if question == QUERY_KITTY and answers == "kitty":
        os.write(master, b"\x1b_Gi=4711;OK\x1b\\")
    elif question == QUERY_SIZE and answers == "sixel":
        os.write(master, b"\x1b[4;1000;1400t")
    elif question == QUERY_DA and answers == "sixel":
        os.write(master, b"\x1b[?62;")
        time.sleep(0.05)  # the rest comes in a read of its own
        os.write(master, b"4;22c")
    elif question == QUERY_DA and answers in ("kitty", "plain"):
        os.write(master, b"\x1b[?62;22c")


if __name__ == "__main__":
    main()
