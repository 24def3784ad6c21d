#include "platform/terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/exitchain.h"
#include "platform/termkeys.h"
#include "platform/termscreen.h"
#include "platform/termwriter.h"

// Real functions only: the macro forms of curses (clear, erase, move,
// timeout, ...) would clash with ordinary member names.
#define NCURSES_NOMACROS 1
#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// How long a lone ESC waits for the rest of a sequence before it counts as
// the Esc key.
constexpr auto kEscapeDelay = std::chrono::milliseconds(40);

// Any-motion mouse tracking with SGR coordinates, and both off again.
constexpr char kMouseOn[] = "\033[?1003h\033[?1006h";
constexpr char kMouseOff[] = "\033[?1003l\033[?1006l";

volatile sig_atomic_t resized = 0;
void onWinch(int) { resized = 1; }

// The terminal modes found at start, for the emergency restore.
struct termios savedModes;
bool haveSavedModes = false;

void writeAll(const char* s, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(STDOUT_FILENO, s, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        s += w;
        n -= static_cast<std::size_t>(w);
    }
}

template <std::size_t N>
void writeSequence(const char (&s)[N]) {
    writeAll(s, N - 1);
}

// Called from a signal handler: only async-signal-safe calls.
void emergencyRestore() {
    static constexpr char reset[] = "\033[?1003l\033[?1006l\033[0m\033[?25h\033[?1049l\r\n";
    if (haveSavedModes) tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
    ssize_t ignored = ::write(STDOUT_FILENO, reset, sizeof reset - 1);
    (void)ignored;
}

int millisecondsUntil(Clock::time_point t) {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now()).count();
    return ms < 0 ? 0 : static_cast<int>(ms);
}

// The terminal's own control strings; a capability it lacks stays empty.
std::string capability(const char* name) {
    char* s = tigetstr(name);
    return s == nullptr || s == reinterpret_cast<char*>(-1) ? std::string() : std::string(s);
}

TermCaps terminalCaps(ColourDepth depth) {
    TermCaps caps;
    const std::string cup = capability("cup"), setaf = capability("setaf"), setab = capability("setab");
    if (!cup.empty())
        caps.moveTo = [cup](int row, int column) {
            const char* s = tiparm(cup.c_str(), row, column);
            return s ? std::string(s) : std::string();
        };
    if (!setaf.empty())
        caps.foreground = [setaf](int colour) {
            const char* s = tiparm(setaf.c_str(), colour);
            return s ? std::string(s) : std::string();
        };
    if (!setab.empty())
        caps.background = [setab](int colour) {
            const char* s = tiparm(setab.c_str(), colour);
            return s ? std::string(s) : std::string();
        };
    const std::string ech = capability("ech");
    if (!ech.empty())
        caps.eraseCells = [ech](int count) {
            const char* s = tiparm(ech.c_str(), count);
            return s ? std::string(s) : std::string();
        };
    caps.eraseToEnd = capability("el");
    caps.eraseKeepsColour = tigetflag("bce") > 0;
    caps.reset = capability("sgr0");
    caps.bold = capability("bold");
    caps.blink = capability("blink");
    caps.reverse = capability("rev");
    caps.colours = depth != ColourDepth::Mono;
    caps.cornerScrolls = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
    return caps;
}

// Runs of one row a few cells apart become one: writing the unchanged cells
// between them again costs less than moving the cursor over them.
std::vector<CellRun> joinNearRuns(const std::vector<CellRun>& runs) {
    constexpr int kNear = 4;
    std::vector<CellRun> joined;
    for (const CellRun& run : runs) {
        if (!joined.empty()) {
            CellRun& last = joined.back();
            const int end = last.column + last.length;
            if (last.row == run.row && run.column >= end && run.column - end <= kNear) {
                last.length = run.column + run.length - last.column;
                continue;
            }
        }
        joined.push_back(run);
    }
    return joined;
}

class TerminalBackend : public Backend {
public:
    // The ncurses screen is already set up and current.
    TerminalBackend();
    void present(const ScreenView& view) override;
    void poll(std::vector<InputEvent>& events, int timeoutMs) override;
    void bell() override { beep(); }
    void suspend() override;
    void resume() override;

private:
    void setUpModes();
    void setUpColours();
    // Waits up to ms for input and reads what has come.
    enum class Wait { Quiet, Read, Interrupted, HungUp };
    Wait waitAndRead(int ms);
    void handleResize();
    void render();
    void drawRun(const CellRun& run, std::string& out);
    // Before curses draws on its own: the attributes it takes for granted.
    void handToCurses();
    void redrawAll();
    void drawTooSmall();
    void placeCursor();
    void drainInput();

    TermKeyDecoder decoder_;
    std::vector<InputEvent> decoded_;
    Clock::time_point lastByte_{};
    ColourDepth depth_ = ColourDepth::Mono;
    TermScreenShadow shadow_;
    // Changes are written by writer_; curses draws only whole pictures
    // (it returns the terminal to its normal attributes after every update,
    // which would cost each typed character two colour changes).
    std::unique_ptr<TermWriter> writer_;
    bool wholePicture_ = true;  // the next picture is drawn whole, by curses
    // The last picture presented (shown again after a resize).
    std::vector<uint8_t> cells_;
    ScreenView view_{nullptr, 0, 0, 0, 0, ScreenView::Cursor::Normal};
    ScreenView shownCursor_ = view_;  // the cursor as last placed
    bool active_ = true;
    bool tooSmall_ = false;
    int cursorVisibility_ = -1;
};

TerminalBackend* theTerminal = nullptr;

TerminalBackend::TerminalBackend() {
    setUpModes();
    setUpColours();
    writer_ = std::make_unique<TermWriter>(terminalCaps(depth_));
    ::refresh();
    writer_->forget();
    writeSequence(kMouseOn);
}

void TerminalBackend::setUpModes() {
    raw();
    noecho();
    nonl();
    keypad(stdscr, FALSE);  // the decoder reads the bytes itself
    intrflush(stdscr, FALSE);
    typeahead(-1);  // never cut a screen update short for input
    // Raw mode leaves some input translations to the driver; the program
    // wants every byte as typed: CR stays CR, Ctrl-S and Ctrl-Q are keys.
    struct termios t;
    if (tcgetattr(STDIN_FILENO, &t) == 0) {
        t.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP));
        t.c_lflag &= static_cast<tcflag_t>(~(ISIG | ICANON | IEXTEN | ECHO));
        t.c_cc[VMIN] = 1;
        t.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &t);
    }
    def_prog_mode();  // what refresh puts back after a suspend
}

void TerminalBackend::setUpColours() {
    if (!has_colors() || start_color() != OK) return;
    if (COLORS >= 16 && COLOR_PAIRS >= colourPairCount(ColourDepth::Sixteen)) depth_ = ColourDepth::Sixteen;
    else if (COLORS >= 8 && COLOR_PAIRS >= colourPairCount(ColourDepth::Eight)) depth_ = ColourDepth::Eight;
    else return;
    // Pair 0 is black on black like every other pair of the table; the
    // terminal's own default colours are never used.
    assume_default_colors(COLOR_BLACK, COLOR_BLACK);
    const int colours = depth_ == ColourDepth::Sixteen ? 16 : 8;
    for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < colours; ++fg)
            if (bg * colours + fg != 0)
                init_pair(static_cast<short>(bg * colours + fg), static_cast<short>(fg), static_cast<short>(bg));
}

void TerminalBackend::present(const ScreenView& view) {
    const std::size_t size = static_cast<std::size_t>(view.columns) * view.rows * 2;
    if (cells_.size() != size || std::memcmp(cells_.data(), view.cells, size) != 0)
        cells_.assign(view.cells, view.cells + size);
    view_ = view;
    view_.cells = cells_.data();
    decoder_.setScreenSize(view.columns, view.rows);
    render();
}

void TerminalBackend::render() {
    if (!active_ || view_.cells == nullptr) return;
    if (!terminalFits(COLS, LINES, view_.columns, view_.rows)) {
        if (!tooSmall_) drawTooSmall();
        return;
    }
    if (tooSmall_) {
        tooSmall_ = false;
        ::erase();
        shadow_.invalidate();
        wholePicture_ = true;
    }
    std::vector<CellRun> runs = shadow_.update(view_);
    bool cursorSame = view_.cursor == shownCursor_.cursor && view_.cursorColumn == shownCursor_.cursorColumn &&
                      view_.cursorRow == shownCursor_.cursorRow;
    // An unchanged picture costs nothing: the idle wait presents often.
    if (runs.empty() && cursorSame && cursorVisibility_ >= 0 && !wholePicture_) return;
    shownCursor_ = view_;
    std::string out;
    for (const CellRun& run : joinNearRuns(runs)) drawRun(run, out);
    if (wholePicture_) {
        redrawAll();
        return;
    }
    placeCursor();
    if (cursorVisibility_ != 0) writer_->moveCursor(out, view_.cursorRow, view_.cursorColumn);
    writeAll(out.data(), out.size());
}

// curses draws the whole picture kept in its window, from a cleared screen.
void TerminalBackend::redrawAll() {
    handToCurses();
    clearok(curscr, TRUE);
    placeCursor();
    if (cursorVisibility_ != 0) ::move(view_.cursorRow, view_.cursorColumn);
    ::refresh();
    writer_->forget();
    wholePicture_ = false;
}

void TerminalBackend::handToCurses() {
    std::string out;
    writer_->backToNormal(out);
    writeAll(out.data(), out.size());
}

void TerminalBackend::drawRun(const CellRun& run, std::string& out) {
    std::vector<cchar_t> line(static_cast<std::size_t>(run.length));
    const uint8_t* cells = view_.cells + (static_cast<std::size_t>(run.row) * view_.columns + run.column) * 2;
    // Erasing to the end of the line also erases what lies beyond the
    // picture on a wider terminal.
    const int edge = COLS == view_.columns ? COLS : COLS + 1;
    for (int i = 0; i < run.length;) {
        const uint8_t* cell = cells + i * 2;
        CellStyle s = cellStyle(cell[1], depth_);
        int same = 1;  // blanks of one attribute from here
        if (cell[0] == ' ')
            while (i + same < run.length && cells[(i + same) * 2] == ' ' && cells[(i + same) * 2 + 1] == cell[1]) ++same;
        else
            same = 1;
        attr_t a = A_NORMAL;
        if (s.bold) a |= A_BOLD;
        if (s.blink) a |= A_BLINK;
        if (s.reverse) a |= A_REVERSE;
        const char32_t glyph = cp437Glyph(cell[0]);
        wchar_t text[2] = {static_cast<wchar_t>(glyph), L'\0'};
        for (int k = 0; k < same; ++k)
            setcchar(&line[static_cast<std::size_t>(i + k)], text, a, static_cast<short>(s.pair), nullptr);
        const int column = run.column + i;
        if (!wholePicture_) {
            if (!writer_->canWrite(run.row, column + same - 1, COLS, LINES)) wholePicture_ = true;
            else if (cell[0] == ' ' && same > 1) writer_->blanks(out, run.row, column, same, s, edge);
            else writer_->cell(out, run.row, column, s, utf8(glyph), COLS);
        }
        i += same;
    }
    // curses keeps the picture too, for the whole redraws.
    mvadd_wchnstr(run.row, run.column, line.data(), run.length);
}

// The cursor's shape; where it stands is the caller's.
void TerminalBackend::placeCursor() {
    int want = 0;
    bool inside = view_.cursorColumn >= 0 && view_.cursorColumn < view_.columns && view_.cursorRow >= 0 &&
                  view_.cursorRow < view_.rows;
    if (inside && view_.cursor == ScreenView::Cursor::Normal) want = 1;
    if (inside && view_.cursor == ScreenView::Cursor::Block) want = 2;
    if (want != cursorVisibility_) {
        curs_set(want);
        cursorVisibility_ = want;
    }
}

void TerminalBackend::drawTooSmall() {
    tooSmall_ = true;
    shadow_.invalidate();
    wholePicture_ = true;
    handToCurses();
    short pair = static_cast<short>(cellStyle(0x07, depth_).pair);
    ::attr_set(A_NORMAL, pair, nullptr);
    bkgdset(' ' | COLOR_PAIR(pair));
    ::erase();
    int row = 0;
    for (const std::string& line : tooSmallMessage(COLS, LINES, view_.columns, view_.rows))
        mvaddnstr(row++, 0, line.c_str(), COLS);
    curs_set(0);
    cursorVisibility_ = 0;
    ::refresh();
    writer_->forget();
}

void TerminalBackend::handleResize() {
    if (!resized) return;
    resized = 0;
    struct winsize ws;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) resizeterm(ws.ws_row, ws.ws_col);
    clearok(curscr, TRUE);
    ::erase();  // the message may reach beyond the 80 x 25 cells
    shadow_.invalidate();
    wholePicture_ = true;
    tooSmall_ = false;
    if (active_) {
        if (!terminalFits(COLS, LINES, view_.columns, view_.rows)) drawTooSmall();
        else render();
    }
}

TerminalBackend::Wait TerminalBackend::waitAndRead(int ms) {
    struct pollfd p {
        STDIN_FILENO, POLLIN, 0
    };
    int r = ::poll(&p, 1, ms);
    if (r < 0) return errno == EINTR ? Wait::Interrupted : Wait::Quiet;
    if (r == 0) return Wait::Quiet;
    if (!(p.revents & POLLIN)) return Wait::HungUp;
    char buf[4096];
    ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n < 0) return errno == EINTR ? Wait::Interrupted : errno == EAGAIN ? Wait::Quiet : Wait::HungUp;
    if (n == 0) return Wait::HungUp;
    decoder_.feed(std::string_view(buf, static_cast<std::size_t>(n)), decoded_);
    if (decoder_.takeRefused() > 0) beep();  // typed text the program cannot take
    lastByte_ = Clock::now();
    return Wait::Read;
}

// One poll(2) per call when nothing happens: the idle wait calls this often.
void TerminalBackend::poll(std::vector<InputEvent>& events, int timeoutMs) {
    if (!active_) return;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
    for (int reads = 0;;) {
        handleResize();
        if (decoder_.waiting() && Clock::now() >= lastByte_ + kEscapeDelay) {
            decoder_.expire(decoded_);
            if (decoder_.takeRefused() > 0) beep();
        }
        int wait = millisecondsUntil(deadline);
        if (!decoded_.empty()) wait = 0;  // only take what is there already
        else if (decoder_.waiting() && timeoutMs > 0) wait = millisecondsUntil(lastByte_ + kEscapeDelay) + 1;
        Wait w = waitAndRead(wait);
        if (w == Wait::HungUp) {
            raise(SIGHUP);  // the terminal has gone: end as a hang-up would
            break;
        }
        if (w == Wait::Interrupted) {
            handleResize();
            break;
        }
        if (w == Wait::Read && ++reads < 64) continue;  // more may follow at once
        if (!decoded_.empty()) break;
        if (decoder_.waiting() && timeoutMs > 0) continue;  // the escape delay ends next round
        if (Clock::now() >= deadline) break;
    }
    // Input typed while the screen cannot be seen would act blindly.
    if (!tooSmall_) events.insert(events.end(), decoded_.begin(), decoded_.end());
    decoded_.clear();
}

// Reports already on their way when the mouse is switched off would
// otherwise reach the shell; what arrives is decoded and kept.
void TerminalBackend::drainInput() {
    tcdrain(STDOUT_FILENO);
    const auto until = Clock::now() + std::chrono::milliseconds(30);
    while (Clock::now() < until) {
        Wait w = waitAndRead(millisecondsUntil(until));
        if (w == Wait::HungUp) break;
    }
}

void TerminalBackend::suspend() {
    if (!active_) return;
    writeSequence(kMouseOff);
    drainInput();
    handToCurses();
    curs_set(1);
    cursorVisibility_ = -1;
    endwin();
    active_ = false;
}

void TerminalBackend::resume() {
    if (active_) return;
    active_ = true;
    reset_prog_mode();
    clearok(curscr, TRUE);
    shadow_.invalidate();
    wholePicture_ = true;
    tooSmall_ = false;
    resized = 1;  // the size may have changed meanwhile
    ::refresh();
    writer_->forget();
    writeSequence(kMouseOn);
    handleResize();
}

void finalCleanup() {
    if (theTerminal && currentBackend() == theTerminal) theTerminal->suspend();
    setConsoleHeld(false);
}

// The program's screen is UTF-8; a locale without it would garble every
// frame character.
void chooseLocale() {
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) {
        if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "C.utf8");
    }
}

}  // namespace

bool startTerminalBackend() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        std::fputs(
            "zett: kein Terminal: Zettelfix l\xc3\xa4uft nur in einem Terminalfenster "
            "(Standardeingabe und -ausgabe m\xc3\xbcssen ein Terminal sein).\n",
            stderr);
        return false;
    }
    haveSavedModes = tcgetattr(STDIN_FILENO, &savedModes) == 0;
    chooseLocale();
    struct sigaction sa {};
    sa.sa_handler = onWinch;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGWINCH, &sa, nullptr);  // no SA_RESTART: a resize wakes the wait

    SCREEN* screen = newterm(nullptr, stdout, stdin);
    if (screen == nullptr) {
        const char* term = std::getenv("TERM");
        std::fprintf(stderr, "zett: das Terminal \"%s\" ist unbekannt oder nicht nutzbar.\n", term ? term : "");
        return false;
    }
    set_term(screen);
    auto backend = std::make_unique<TerminalBackend>();
    theTerminal = backend.get();
    ScreenSetup setup;
    setup.columns = 80;
    setup.rows = 25;
    setup.mouse = true;
    startBackend(std::move(backend), setup);
    setConsoleHeld(true);
    setEmergencyRestore(emergencyRestore);
    setFinalCleanup(finalCleanup);
    installTerminationHandlers();
    return true;
}

}  // namespace platform
