#include "platform/printdestination.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

#if __has_include(<linux/lp.h>)
#include <linux/lp.h>
#include <sys/ioctl.h>
#define ZETT_HAVE_LPGETSTATUS 1
#endif

extern char** environ;

namespace platform {

namespace {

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

// A write that returns EPIPE instead of raising SIGPIPE when the command
// has gone; a SIGPIPE that was already pending before is left alone.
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

bool PrintDestination::open(const std::string& setting) {
    close();
    if (setting.empty()) return false;
    if (setting[0] == '|') return spawn(setting.substr(1));
    struct stat st;
    device_ = stat(setting.c_str(), &st) == 0 && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode));
    int flags = device_ ? O_WRONLY | O_NONBLOCK : O_WRONLY | O_APPEND | O_CREAT;
    fd_ = ::open(setting.c_str(), flags | O_CLOEXEC | O_NOCTTY, 0644);
    return fd_ >= 0;
}

bool PrintDestination::openDescriptor(int fd) {
    close();
    fd_ = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    return fd_ >= 0;
}

// Runs the command through /bin/sh -c with the read end of a pipe as its
// standard input and its output discarded, so that it does not write over
// the screen.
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
    sigaddset(&defaults, SIGPIPE);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    char sh[] = "sh", dashC[] = "-c";
    std::string cmd = command;
    char* argv[] = {sh, dashC, cmd.data(), nullptr};
    pid_t pid = -1;
    int rc = posix_spawn(&pid, "/bin/sh", &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(p[0]);
    if (rc != 0) {
        ::close(p[1]);
        return false;
    }
    fd_ = p[1];
    child_ = pid;
    device_ = false;
    return true;
}

namespace {
// Gathered BIOS bytes are handed on in blocks of this size.
constexpr std::size_t kGatherBlock = 8192;
}  // namespace

PrintDestination::Result PrintDestination::write(const char* bytes, std::size_t n, int waitMs) {
    if (fd_ < 0) return Result::Failed;
    if (Result r = flushGathered(); r != Result::Done) return r;
    return writeNow(bytes, n, waitMs);
}

PrintDestination::Result PrintDestination::writeSoon(const char* bytes, std::size_t n, int waitMs) {
    if (fd_ < 0) return Result::Failed;
    if (device_) return writeDevice(bytes, n, waitMs);
    gathered_.append(bytes, n);
    return gathered_.size() >= kGatherBlock ? flushGathered() : Result::Done;
}

PrintDestination::Result PrintDestination::flushGathered() {
    if (gathered_.empty()) return Result::Done;
    Result r = writeNow(gathered_.data(), gathered_.size(), 0);
    gathered_.clear();
    return r;
}

PrintDestination::Result PrintDestination::writeNow(const char* bytes, std::size_t n, int waitMs) {
    if (device_) return writeDevice(bytes, n, waitMs);
    std::size_t done = 0;
    while (done < n) {
        ssize_t r =
            child_ > 0 ? writeWithoutSigpipe(fd_, bytes + done, n - done) : ::write(fd_, bytes + done, n - done);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return Result::Failed;
        done += static_cast<std::size_t>(r);
    }
    return Result::Done;
}

// A device is open without blocking: a busy printer answers EAGAIN, and the
// write waits for it at most waitMs at a time.
PrintDestination::Result PrintDestination::writeDevice(const char* bytes, std::size_t n, int waitMs) {
    std::size_t done = 0;
    while (done < n) {
        ssize_t r = ::write(fd_, bytes + done, n - done);
        if (r > 0) {
            done += static_cast<std::size_t>(r);
            continue;
        }
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return Result::Failed;
        pollfd pfd{fd_, POLLOUT, 0};
        int ready;
        do { ready = ::poll(&pfd, 1, waitMs); } while (ready < 0 && errno == EINTR);
        if (ready == 0) return Result::Busy;
        if (ready < 0 || (pfd.revents & (POLLERR | POLLNVAL))) return Result::Failed;
    }
    return Result::Done;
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

void PrintDestination::close() {
    if (fd_ >= 0) {
        flushGathered();
        ::close(fd_);
    }
    gathered_.clear();
    fd_ = -1;
    if (child_ > 0) {
        int st;
        while (waitpid(child_, &st, 0) < 0 && errno == EINTR) {}
    }
    child_ = -1;
    device_ = false;
}

}  // namespace platform
