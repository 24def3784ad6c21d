/*
 * Answers questions about folders by asking the file system afresh on each call; nothing is
 * remembered between calls.
 */
#include "platform/folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/drives.h"

namespace platform {

bool pathExists(const std::string& path) {
    // "file/" would not be found: the trailing separator asks for a folder.
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    struct stat st;
    // lstat looks at the link itself, so a link whose target is missing still counts as existing.
    return !p.empty() && lstat(p.c_str(), &st) == 0;
}

bool isFolder(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool writableFolder(const std::string& path) { return isFolder(path) && access(path.c_str(), W_OK | X_OK) == 0; }

std::string createFolders(const std::string& path) {
    if (path.empty()) return std::strerror(ENOENT);
    std::size_t i = 0;
    while (i != std::string::npos) {
        // Searching from i + 1 skips a leading separator: "/a/b" gives "/a", then "/a/b" when no
        // further separator is found and the loop ends.
        i = path.find('/', i + 1);
        std::string part = path.substr(0, i);
        if (part.empty() || isFolder(part)) continue;
        // EEXIST is no failure when a folder is there now, as when another process made it after
        // the check.
        if (mkdir(part.c_str(), 0700) != 0 && !(errno == EEXIST && isFolder(part))) return std::strerror(errno);
    }
    return {};
}

std::string absolutePath(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    std::string cwd = currentDirectory();
    // The root already ends in a separator and gets no second one.
    if (cwd.empty() || cwd.back() != '/') cwd += '/';
    return cwd + path;
}

}  // namespace platform
