/*
 * Sets ProgramDir from an override given beforehand, else from the running program's own path.
 */
#include "config/programdir.h"

#include <unistd.h>

#include <climits>

#include "util/textutil.h"

std::string ProgramDir;

namespace {
std::string overrideDir;
}

void OverrideProgramDir(const std::string& dir) { overrideDir = dir; }

void InitProgramDir() {
    if (!overrideDir.empty()) {
        ProgramDir = overrideDir;
        return;
    }
    char buf[PATH_MAX];
    // readlink writes no terminating null, so the text is taken by the count n.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string exe = n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
    ProgramDir = AddBackslash(DirectoryOf(exe));
}
