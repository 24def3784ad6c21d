/*
 * Creates uniquely named temporary files and hands paths to xdg-open, started directly and without
 * a shell. The search path, the temporary folder and the session variables are read through
 * environmentValue, while the child gets the process's environ. The path that createTemporaryFile
 * sets can go straight to openOnDesktop.
 */
#include "platform/desktopfiles.h"

#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>
#include <vector>

#include "platform/environment.h"

extern char** environ;

namespace platform {

namespace {

bool OnPath(const std::string& name) {
    std::stringstream dirs(environmentValue("PATH"));
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return true;
    return false;
}

}  // namespace

int createTemporaryFile(const std::string& prefix, const std::string& suffix, std::string& path) {
    std::string dir = environmentValue("TMPDIR");
    if (dir.empty()) dir = "/tmp";
    // With prefix "ab" and suffix ".txt" the template is /tmp/abXXXXXX.txt; mkstemps needs the
    // suffix length, here 4, to find the X's.
    std::string name = dir + "/" + prefix + "XXXXXX" + suffix;
    // mkstemps writes the chosen letters into the template, so it needs a writable copy ending in
    // a zero byte.
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    int fd = mkstemps(buffer.data(), static_cast<int>(suffix.size()));
    if (fd >= 0) path = buffer.data();
    return fd;
}

void closeTemporaryFile(int fd) {
    if (fd >= 0) close(fd);
}

bool desktopPresent() {
    bool session = !environmentValue("DISPLAY").empty() || !environmentValue("WAYLAND_DISPLAY").empty();
    return session && OnPath("xdg-open");
}

bool openOnDesktop(const std::string& path) {
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    // A signal may interrupt the wait; it is taken up again so that the child's exit status is
    // still collected.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace platform
