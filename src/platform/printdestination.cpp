#include "platform/printdestination.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

#if __has_include(<linux/lp.h>)
#include <linux/lp.h>
#define ZETT_HAVE_LPGETSTATUS 1
#endif

extern char** environ;

namespace platform {

namespace {

// One slice of waiting for a command or device before the policy is asked.
constexpr int kSliceMs = 50;
// How often a command's end, or a busy device, is looked at within a slice.
constexpr int kNapMs = 5;
// How long a command that was sent SIGTERM may take to end before SIGKILL.
constexpr int kStopGraceMs = 1000;

bool pathExists(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0;
}

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t i = 0;
    while (i <= dirs.size()) {
        std::size_t j = dirs.find(':', i);
        if (j == std::string::npos) j = dirs.size();
        std::string dir = j > i ? dirs.substr(i, j - i) : ".";
        if (access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        i = j + 1;
    }
    return false;
}

// A write that returns EPIPE instead of raising SIGPIPE when the reader of
// a pipe has gone; a SIGPIPE that was already pending before is left alone.
ssize_t writeWithoutSigpipe(int fd, const char* bytes, std::size_t n) {
    sigset_t pipeSet, old, pending;
    sigemptyset(&pipeSet);
    sigaddset(&pipeSet, SIGPIPE);
    sigpending(&pending);
    bool wasPending = sigismember(&pending, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
    ssize_t r;
    do { r = ::write(fd, bytes, n); } while (r < 0 && errno == EINTR);
    int err = errno;
    if (r < 0 && err == EPIPE && !wasPending) {
        timespec zero{0, 0};
        sigtimedwait(&pipeSet, nullptr, &zero);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    errno = err;
    return r;
}

void nap(int ms) {
    timespec t{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {}
}

}  // namespace

std::string printerPortSetting(int port, const std::string& deviceRoot) {
    std::string name = "ZETT_LPT" + std::to_string(port + 1);
    if (const char* v = std::getenv(name.c_str()); v && *v) return v;
    if (onPath("lp")) return "|lp -o raw";
    for (const char* dev : {"/dev/usb/lp", "/dev/lp"}) {
        std::string p = deviceRoot + dev + std::to_string(port);
        if (pathExists(p)) return p;
    }
    return {};
}

bool PrintDestination::open(const std::string& setting, WaitPolicy policy) {
    close();
    policy_ = std::move(policy);
    if (setting.empty()) return false;
    if (setting[0] == '|') return spawn(setting.substr(1));
    struct stat st;
    device_ = stat(setting.c_str(), &st) == 0 && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode));
    int flags = device_ ? O_WRONLY | O_NONBLOCK : O_WRONLY | O_APPEND | O_CREAT;
    fd_ = ::open(setting.c_str(), flags | O_CLOEXEC | O_NOCTTY, 0644);
    return fd_ >= 0;
}

// Runs the command through /bin/sh -c in a process group of its own (so
// that ending it ends what it started), with the read end of a pipe as its
// standard input and its output discarded, so that it does not write over
// the screen. The pipe is written without blocking.
bool PrintDestination::spawn(const std::string& command) {
    int p[2];
    if (pipe2(p, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, p[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGXFSZ, SIGTERM, SIGHUP, SIGINT, SIGQUIT}) sigaddset(&defaults, sig);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
    char sh[] = "sh", dashC[] = "-c";
    std::string cmd = command;
    char* argv[] = {sh, dashC, cmd.data(), nullptr};
    pid_t pid = -1;
    int rc = posix_spawn(&pid, "/bin/sh", &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        ::close(p[0]);
        ::close(p[1]);
        return false;
    }
    fcntl(p[1], F_SETFL, fcntl(p[1], F_GETFL) | O_NONBLOCK);
    fd_ = p[1];
    readEnd_ = p[0];
    child_ = pid;
    childReaped_ = false;
    childStatus_ = 0;
    device_ = false;
    return true;
}

bool PrintDestination::write(const char* bytes, std::size_t n) {
    if (fd_ < 0) return false;
    const bool waits = device_ || child_ > 0;
    int64_t quietSince = waits ? now() : 0;
    int idleMs = 0;
    std::size_t done = 0;
    while (done < n) {
        if (device_ && reportsError()) {
            if (!waitForDevice(quietSince, idleMs)) return false;
            continue;
        }
        ssize_t r = waits ? writeWithoutSigpipe(fd_, bytes + done, n - done) : ::write(fd_, bytes + done, n - done);
        if (r > 0) {
            done += static_cast<std::size_t>(r);
            if (waits) quietSince = now();
            idleMs = 0;
            continue;
        }
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 && waits && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!(device_ ? waitForDevice(quietSince, idleMs) : waitWritable(quietSince))) return false;
            continue;
        }
        return false;
    }
    return true;
}

bool PrintDestination::waitWritable(int64_t& quietSince) {
    pollfd pfd{fd_, POLLOUT, 0};
    int ready = ::poll(&pfd, 1, kSliceMs);
    if (ready > 0) return (pfd.revents & (POLLERR | POLLNVAL)) == 0;
    // A command that has ended takes nothing more: the job is over.
    if (child_ > 0 && commandEnded()) {
        noteEnd(PrintJobEnd::Kind::NotAllTaken, 0);
        closeDescriptors();
        return false;
    }
    return keepWaiting(quietSince);
}

bool PrintDestination::keepWaiting(int64_t& quietSince) {
    const bool silent = now() - quietSince >= policy_.silenceMs;
    if (!policy_.ask) {
        if (!silent) return true;
        stop(PrintJobEnd::Kind::NoResponse);
        return false;
    }
    if (policy_.ask(silent) == PortWait::Stop) {
        stop(PrintJobEnd::Kind::Stopped);
        return false;
    }
    if (silent) quietSince = now();
    return true;
}

// A device that is busy or in an error state is tried again every few
// milliseconds (a printer driver may say it is ready when it is not), and
// the policy is asked after each slice of that.
bool PrintDestination::waitForDevice(int64_t& quietSince, int& idleMs) {
    nap(kNapMs);
    idleMs += kNapMs;
    if (idleMs < kSliceMs) return true;
    idleMs = 0;
    return keepWaiting(quietSince);
}

bool PrintDestination::reportsError() const {
#ifdef ZETT_HAVE_LPGETSTATUS
    if (fd_ < 0 || !device_) return false;
    int status = 0;
    if (ioctl(fd_, LPGETSTATUS, &status) != 0) return false;
    // The port's status lines: the fault line is active low, paper-out and
    // select are active high.
    return !(status & LP_PERRORP) || (status & LP_POUTPA) || !(status & LP_PSELECD);
#else
    return false;
#endif
}

int64_t PrintDestination::now() const {
    if (policy_.now) return policy_.now();
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

bool PrintDestination::commandEnded() {
    if (childReaped_) return true;
    int st = 0;
    pid_t r;
    do { r = waitpid(child_, &st, WNOHANG); } while (r < 0 && errno == EINTR);
    if (r == 0) return false;
    // Reaped by someone else (ECHILD): its status is unknown.
    childStatus_ = r == child_ ? st : 0;
    childReaped_ = true;
    return true;
}

void PrintDestination::awaitCommand() {
    int64_t quietSince = now();
    for (;;) {
        for (int waited = 0; waited < kSliceMs; waited += kNapMs) {
            if (commandEnded()) return;
            nap(kNapMs);
        }
        if (commandEnded() || !keepWaiting(quietSince)) return;
    }
}

void PrintDestination::endCommand() {
    if (child_ <= 0 || commandEnded()) return;
    kill(-child_, SIGTERM);
    // A command stopped by job control (it read the terminal) takes the
    // signal only once it runs again.
    kill(-child_, SIGCONT);
    for (int waited = 0; waited < kStopGraceMs; waited += kNapMs) {
        if (commandEnded()) return;
        nap(kNapMs);
    }
    kill(-child_, SIGKILL);
    int st = 0;
    while (waitpid(child_, &st, 0) < 0 && errno == EINTR) {}
    childStatus_ = st;
    childReaped_ = true;
}

void PrintDestination::stop(PrintJobEnd::Kind why) {
    endCommand();
    closeDescriptors();
    noteEnd(why, 0);
}

void PrintDestination::noteEnd(PrintJobEnd::Kind kind, int status) {
    if (end_.ok()) end_ = PrintJobEnd{kind, status};
}

// How a command that ended by itself went: its status, else whether it left
// bytes of the job unread. A job the program stopped keeps that end.
void PrintDestination::noteCommandStatus() {
    using Kind = PrintJobEnd::Kind;
    if (end_.kind == Kind::Stopped || end_.kind == Kind::NoResponse) return;
    // A status other than 0 tells more than the bytes left unread.
    if (WIFEXITED(childStatus_) && WEXITSTATUS(childStatus_) != 0) {
        end_ = PrintJobEnd{Kind::ExitStatus, WEXITSTATUS(childStatus_)};
        return;
    }
    if (WIFSIGNALED(childStatus_)) {
        end_ = PrintJobEnd{Kind::Signal, WTERMSIG(childStatus_)};
        return;
    }
    int unread = 0;
    if (readEnd_ >= 0 && ioctl(readEnd_, FIONREAD, &unread) == 0 && unread > 0) noteEnd(Kind::NotAllTaken, 0);
}

void PrintDestination::closeDescriptors() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

PrintJobEnd PrintDestination::close() {
    closeDescriptors();
    if (child_ > 0) {
        if (!commandEnded()) awaitCommand();
        noteCommandStatus();
    }
    if (readEnd_ >= 0) ::close(readEnd_);
    readEnd_ = -1;
    child_ = -1;
    childReaped_ = false;
    childStatus_ = 0;
    device_ = false;
    PrintJobEnd end = end_;
    end_ = PrintJobEnd{};
    return end;
}

}  // namespace platform
