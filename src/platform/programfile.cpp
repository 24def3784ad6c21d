/*
 * Finds the path of the running program through the link /proc/self/exe.
 */
#include "platform/programfile.h"

#include <unistd.h>

#include <climits>

namespace platform {

std::string executablePath() {
    char buf[PATH_MAX];
    // readlink adds no terminating null, so the string is built from the length n.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace platform
