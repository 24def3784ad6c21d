"""Drives whole programs on a pseudo-terminal of 80 x 25 (TERM
xterm-256color), for the figures of termbytes.py and ptyfigures.py.

A program runs in a copy of the built program folder. What it writes is
read as it comes, each piece stamped with the time it was read; the pieces
are fed to a small screen model only once the terminal has been quiet, so
that the model's work never delays the reading. The time a screen was
reached is then the stamp of the first piece after which the model shows
it."""
import fcntl, os, pty, re, select, shutil, signal, struct, termios, time

COLUMNS, ROWS = 80, 25
QUIET = 0.25  # seconds without output that end one answer
TERM = "xterm-256color"


def program_folder(program, work, name="zett"):
    """A copy of the built program folder under work, without a card file
    or a configuration."""
    folder = os.path.join(work, name)
    shutil.copytree(program, folder)
    for file in ("ZETT.CFG", "ZETT.KE3", "ZETT.KI3"):
        if os.path.exists(os.path.join(folder, file)):
            os.remove(os.path.join(folder, file))
    return folder


class Run:
    """One program on its own pseudo-terminal, started in folder."""

    def __init__(self, folder, argv):
        self.started = time.monotonic()
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            try:
                os.environ["TERM"] = TERM
                os.environ.setdefault("LANG", "C.UTF-8")
                os.chdir(folder)
                fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
                os.execv(argv[0], argv)
            finally:
                os._exit(127)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        self.screen = Screen()
        self.ended = None

    def send(self, data):
        """Writes data as typed; returns the time it was written."""
        os.write(self.fd, data)
        return time.monotonic()

    def pieces(self, deadline=10.0, quiet=QUIET):
        """Reads until the terminal has been quiet for `quiet` seconds (or
        the program ended); returns [(time, bytes)]."""
        got = []
        end = time.monotonic() + deadline
        while time.monotonic() < end:
            ready, _, _ = select.select([self.fd], [], [], quiet)
            if not ready:
                break
            try:
                chunk = os.read(self.fd, 65536)
            except OSError:  # the program ended and closed its side
                chunk = b""
            if not chunk:
                self.wait()
                break
            got.append((time.monotonic(), chunk))
        return got

    def answer(self, deadline=10.0, quiet=QUIET):
        """Reads the answer to what was sent last and shows it on the
        screen model; returns the bytes."""
        got = self.pieces(deadline, quiet)
        for _, chunk in got:
            self.screen.feed(chunk)
        return b"".join(chunk for _, chunk in got)

    def until(self, shown, what, deadline=10.0):
        """Reads until the screen model shows what shown(screen) asks for;
        returns the time of the piece that made it so. Raises RuntimeError
        naming `what` with the screen when it does not come."""
        end = time.monotonic() + deadline
        while time.monotonic() < end:
            got = self.pieces(end - time.monotonic())
            reached = None
            for stamp, chunk in got:
                self.screen.feed(chunk)
                if reached is None and shown(self.screen):
                    reached = stamp
            if reached is not None:
                return reached
            if self.ended is not None:
                break
        raise RuntimeError(f"{what}: not shown; the screen is\n" + "\n".join(self.screen.rows()))

    def wait(self):
        if self.ended is None:
            os.waitpid(self.pid, 0)
            self.ended = time.monotonic()
        return self.ended

    def stop(self):
        if self.ended is None:
            try:
                os.kill(self.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            self.wait()
        os.close(self.fd)


class Screen:
    """The text of an 80 x 25 terminal for what ncurses writes to an
    xterm-256color: cursor moves, erasing, scrolling, inserting and deleting
    lines and characters, repeating a character. Colours and modes are
    passed over."""

    CSI = re.compile(rb"\x1b\[([0-9;?>]*)([@-~])")

    def __init__(self):
        self.cells = [[" "] * COLUMNS for _ in range(ROWS)]
        self.y = self.x = 0
        self.top, self.bottom = 0, ROWS - 1
        self.saved = (0, 0)
        self.last = " "
        self.pending = b""

    def rows(self):
        return ["".join(row) for row in self.cells]

    def text(self):
        return "\n".join(self.rows())

    def feed(self, data):
        data = self.pending + data
        self.pending = b""
        i = 0
        while i < len(data):
            b = data[i]
            if b == 0x1B:
                used = self._escape(data, i)
                if used == 0:  # cut in the middle: wait for the rest
                    self.pending = data[i:]
                    return
                i += used
            elif b < 0x20:
                self._control(b)
                i += 1
            else:
                n = 1 if b < 0x80 else 2 if b >= 0xC0 and b < 0xE0 else 3 if b < 0xF0 else 4
                if i + n > len(data):
                    self.pending = data[i:]
                    return
                self._put(data[i:i + n].decode("utf-8", "replace"))
                i += n

    def _control(self, b):
        if b == 0x0D:
            self.x = 0
        elif b == 0x0A:
            self._index()
        elif b == 0x08:
            self.x = max(0, self.x - 1)

    def _put(self, ch):
        if self.x >= COLUMNS:  # the deferred wrap of the last column
            self.x = 0
            self._index()
        self.cells[self.y][self.x] = ch
        self.last = ch
        self.x += 1

    def _index(self):
        if self.y == self.bottom:
            self._scroll(1)
        elif self.y < ROWS - 1:
            self.y += 1

    def _scroll(self, n, at=None):
        """n lines up (n < 0: down) in the region from row `at` (default its
        top) to its bottom."""
        top = self.top if at is None else at
        region = self.cells[top:self.bottom + 1]
        blank = [[" "] * COLUMNS for _ in range(min(abs(n), len(region)))]
        region = region[n:] + blank if n > 0 else blank + region[:n]
        self.cells[top:self.bottom + 1] = region[:self.bottom + 1 - top]

    def _escape(self, data, i):
        if i + 1 >= len(data):
            return 0
        second = data[i + 1]
        if second == ord("["):
            m = self.CSI.match(data, i)
            if not m:
                return 0 if len(data) - i < 32 else 2
            self._csi(m.group(1).decode(), chr(m.group(2)[0]))
            return m.end() - i
        if second in b"()":  # character set choice
            return 3 if i + 2 < len(data) else 0
        if second == ord("7"):
            self.saved = (self.y, self.x)
        elif second == ord("8"):
            self.y, self.x = self.saved
        elif second == ord("M"):
            if self.y == self.top:
                self._scroll(-1)
            elif self.y > 0:
                self.y -= 1
        elif second == ord("]"):  # an operating system command, to BEL or ST
            end = data.find(b"\x07", i)
            return 0 if end < 0 else end + 1 - i
        return 2

    def _csi(self, params, final):
        private = params.startswith("?") or params.startswith(">")
        values = [int(v) if v.isdigit() else 0 for v in params.lstrip("?>").split(";")] if params else []
        first = values[0] if values else 0
        count = max(1, first)
        if private:
            if final in "hl" and 1049 in values:  # the other screen, cleared
                self.cells = [[" "] * COLUMNS for _ in range(ROWS)]
            return
        if final in "Hf":
            self.y = min(ROWS, max(1, first)) - 1
            self.x = min(COLUMNS, max(1, values[1] if len(values) > 1 else 1)) - 1
        elif final == "d":
            self.y = min(ROWS, count) - 1
        elif final in "G`":
            self.x = min(COLUMNS, count) - 1
        elif final == "A":
            self.y = max(0, self.y - count)
        elif final == "B":
            self.y = min(ROWS - 1, self.y + count)
        elif final in "Ca":
            self.x = min(COLUMNS - 1, self.x + count)
        elif final == "D":
            self.x = max(0, self.x - count)
        elif final == "K":
            x = min(self.x, COLUMNS)
            row = self.cells[self.y]
            if first == 0:
                row[x:] = [" "] * (COLUMNS - x)
            elif first == 1:
                row[:x + 1] = [" "] * (x + 1)
            else:
                row[:] = [" "] * COLUMNS
        elif final == "J":
            if first == 2 or first == 3:
                self.cells = [[" "] * COLUMNS for _ in range(ROWS)]
            elif first == 0:
                self._csi("0", "K")
                for y in range(self.y + 1, ROWS):
                    self.cells[y] = [" "] * COLUMNS
            else:
                self._csi("1", "K")
                for y in range(self.y):
                    self.cells[y] = [" "] * COLUMNS
        elif final == "X":
            x = min(self.x, COLUMNS)
            n = min(count, COLUMNS - x)
            self.cells[self.y][x:x + n] = [" "] * n
        elif final == "b":
            for _ in range(count):
                self._put(self.last)
        elif final == "r":
            self.top = max(1, first) - 1
            self.bottom = (values[1] if len(values) > 1 and values[1] else ROWS) - 1
            self.y = self.x = 0
        elif final == "S":
            self._scroll(count)
        elif final == "T":
            self._scroll(-count)
        elif final in "LM":
            if self.top <= self.y <= self.bottom:
                self._scroll(count if final == "M" else -count, self.y)
        elif final in "@P":
            row = self.cells[self.y]
            x = min(self.x, COLUMNS - 1)
            n = min(count, COLUMNS - x)
            if final == "@":
                row[x:] = ([" "] * n + row[x:])[:COLUMNS - x]
            else:
                row[x:] = row[x + n:] + [" "] * n
