#include "platform/terminalgraphics.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace platform {

namespace {

// The terminal's settings while it is in raw mode, for a signal handler
// to put back: a handler can reach nothing else.
int rawFd = -1;
struct termios savedSettings;
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0];
struct sigaction previousActions[kSignalCount];
bool replaced[kSignalCount];

// Puts the settings back, and the signal's previous action, and sends the
// signal again: it then does what it would have done.
void OnEndingSignal(int sig) {
    if (rawFd >= 0) tcsetattr(rawFd, TCSANOW, &savedSettings);
    for (int i = 0; i < kSignalCount; ++i)
        if (kEndingSignals[i] == sig && replaced[i]) sigaction(sig, &previousActions[i], nullptr);
    raise(sig);
}

// /dev/tty without echo and line editing while it lives; Ctrl-C still
// ends the program.
class RawTerminal {
public:
    explicit RawTerminal(int fd) {
        if (tcgetattr(fd, &savedSettings) != 0) return;
        rawFd = fd;
        struct sigaction sa {};
        sa.sa_handler = OnEndingSignal;
        sigemptyset(&sa.sa_mask);
        for (int i = 0; i < kSignalCount; ++i) {
            replaced[i] = false;
            if (sigaction(kEndingSignals[i], nullptr, &previousActions[i]) != 0) continue;
            if (previousActions[i].sa_handler == SIG_IGN) continue;  // an ignored signal ends nothing
            replaced[i] = sigaction(kEndingSignals[i], &sa, nullptr) == 0;
        }
        struct termios raw = savedSettings;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 0;
        raw_ = tcsetattr(fd, TCSANOW, &raw) == 0;
    }
    ~RawTerminal() {
        if (rawFd < 0) return;
        tcsetattr(rawFd, TCSANOW, &savedSettings);
        for (int i = 0; i < kSignalCount; ++i)
            if (replaced[i]) sigaction(kEndingSignals[i], &previousActions[i], nullptr);
        rawFd = -1;
    }
    RawTerminal(const RawTerminal&) = delete;
    RawTerminal& operator=(const RawTerminal&) = delete;
    bool raw() const { return raw_; }

private:
    bool raw_ = false;
};

// /dev/tty when standard output is this process's controlling terminal
// (tcgetsid answers only for that one) and the process is in its
// foreground (a job in the background would be stopped by the terminal
// as it asks), else -1.
int OpenOutputTerminal() {
    if (!isatty(STDOUT_FILENO) || tcgetsid(STDOUT_FILENO) != getsid(0)) return -1;
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (tcgetpgrp(fd) != getpgrp()) {
        close(fd);
        return -1;
    }
    return fd;
}

bool WriteAll(int fd, const std::string& bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += static_cast<std::size_t>(n);
    }
    return true;
}

int64_t NowMs() {
    struct timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Reads answers until they are complete or the time is up.
void ReadAnswers(int fd, int timeoutMs, TerminalAnswerReader& reader) {
    const int64_t deadline = NowMs() + timeoutMs;
    while (!reader.complete()) {
        const int64_t left = deadline - NowMs();
        if (left <= 0) return;
        struct pollfd p {};
        p.fd = fd;
        p.events = POLLIN;
        int ready = poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || !(p.revents & POLLIN)) return;
        char piece[256];
        ssize_t n = read(fd, piece, sizeof piece);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return;
        reader.feed(std::string_view(piece, static_cast<std::size_t>(n)));
    }
}

std::optional<TerminalGraphics> Ask(int fd, int timeoutMs) {
    RawTerminal raw(fd);
    // A terminal that knows no APC strings may print the graphics query's
    // text; it is erased from the line the questions began (the first one:
    // nothing has been written before them).
    if (!raw.raw() || !WriteAll(fd, terminalQuestions() + "\r\x1B[K")) return std::nullopt;
    TerminalAnswerReader reader;
    ReadAnswers(fd, timeoutMs, reader);
    if (!reader.complete()) {
        tcflush(fd, TCIFLUSH);
        return std::nullopt;
    }
    TerminalGraphics g;
    g.answers = reader.answers();
    struct winsize size {};
    if (ioctl(fd, TIOCGWINSZ, &size) == 0) {
        g.columns = size.ws_col;
        g.rows = size.ws_row;
        if (g.answers.widthPx == 0 || g.answers.heightPx == 0) {
            g.answers.widthPx = size.ws_xpixel;
            g.answers.heightPx = size.ws_ypixel;
        }
    }
    return g;
}

}  // namespace

std::optional<TerminalGraphics> askTerminalGraphics(int timeoutMs) {
    int fd = OpenOutputTerminal();
    if (fd < 0) return std::nullopt;
    std::optional<TerminalGraphics> g = Ask(fd, timeoutMs);
    close(fd);
    return g;
}

}  // namespace platform
