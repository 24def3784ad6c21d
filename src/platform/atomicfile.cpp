#include "platform/atomicfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "platform/files.h"

namespace platform {

namespace {

DurableStepHook stepHook = nullptr;

std::string FolderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A symbolic link is followed, so that the file it names is replaced.
std::string ResolveTarget(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char buf[PATH_MAX];
    if (realpath(path.c_str(), buf) == nullptr) return path;
    return buf;
}

int WriteAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        if (int e = durableStep("write")) return e;
        ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) return errno;
        if (w == 0) return ENOSPC;
        done += static_cast<std::size_t>(w);
    }
    return 0;
}

// Writes and syncs the temporary file; returns an errno value.
int WriteTemporary(const std::string& temp, std::string_view bytes, const struct stat* old) {
    if (int e = durableStep("create")) return e;
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    int err = 0;
    if (old && fchmod(fd, old->st_mode & 07777) != 0) err = errno;
    if (!err) err = WriteAll(fd, bytes);
    if (!err) err = durableStep("sync");
    if (!err && fsync(fd) != 0 && errno != EINVAL) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    return err;
}

void SyncFolder(const std::string& folder) {
    // The rename has happened; a folder that cannot be synced (some file
    // systems refuse) does not undo it, so this step reports nothing.
    durableStep("sync folder");
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    if (fsync(fd) != 0) { /* best effort */
    }
    ::close(fd);
}

}  // namespace

void setDurableStepHook(DurableStepHook hook) { stepHook = hook; }

int durableStep(const char* step) { return stepHook ? stepHook(step) : 0; }

uint16_t replaceFile(std::string_view name, std::string_view tempName, std::string_view bytes) {
    std::string target = ResolveTarget(nativePath(name));
    // The temporary file lies beside the file it replaces, so that the
    // rename stays inside one file system.
    std::string tempPath = nativePath(tempName);
    std::string temp = FolderOf(target) + "/" + tempPath.substr(tempPath.rfind('/') + 1);
    struct stat st;
    bool exists = stat(target.c_str(), &st) == 0;
    if (exists && (S_ISDIR(st.st_mode) || access(target.c_str(), W_OK) != 0)) return 5;

    int err = WriteTemporary(temp, bytes, exists ? &st : nullptr);
    if (!err) err = durableStep("rename");
    if (!err && ::rename(temp.c_str(), target.c_str()) != 0) err = errno;
    if (err) {
        ::unlink(temp.c_str());
        return dosErrorFromErrno(err, true);
    }
    SyncFolder(FolderOf(target));
    return 0;
}

}  // namespace platform
