#include "platform/atomicfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "platform/filechanges.h"
#include "platform/files.h"

namespace platform {

namespace {

using Change = FileChange::Kind;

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

int WriteAll(int fd, const std::string& path, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        if (int e = durableStep("write")) return e;
        ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) return errno;
        if (w == 0) return ENOSPC;
        recordFileChange(Change::Write, path, static_cast<int64_t>(done),
                         bytes.substr(done, static_cast<std::size_t>(w)));
        done += static_cast<std::size_t>(w);
    }
    return 0;
}

// The permissions a file created by open(..., 0644) gets.
mode_t DefaultMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0644 & ~mask;
}

// Creates the temporary file afresh (see replaceFile) and returns its
// descriptor, or -1 with the errno value in err; temp becomes the name
// actually made.
int CreateTemporary(std::string& temp, const struct stat* old, int& err) {
    if (::unlink(temp.c_str()) == 0) recordFileChange(Change::Remove, temp);
    if ((err = durableStep("create")) != 0) return -1;
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    bool ownName = false;
    if (fd < 0 && errno == EEXIST) {
        std::string unique = temp + ".XXXXXX";
        fd = mkostemp(unique.data(), O_CLOEXEC);
        if (fd >= 0) temp = unique;
        ownName = true;
    }
    if (fd < 0) {
        err = errno;
        return -1;
    }
    recordFileChange(Change::Create, temp);
    // mkostemp makes the file for its owner alone.
    mode_t mode = old ? old->st_mode & 07777 : ownName ? DefaultMode() : 0;
    if (mode != 0 && fchmod(fd, mode) != 0) {
        err = errno;
        ::close(fd);
        return -1;
    }
    return fd;
}

// Writes and syncs the temporary file; returns an errno value.
int WriteTemporary(std::string& temp, std::string_view bytes, const struct stat* old) {
    int err = 0;
    int fd = CreateTemporary(temp, old, err);
    if (fd < 0) return err;
    err = WriteAll(fd, temp, bytes);
    if (!err) err = durableStep("sync");
    if (!err && fsync(fd) != 0 && errno != EINVAL) err = errno;
    if (!err) recordFileChange(Change::Sync, temp);
    if (::close(fd) != 0 && !err) err = errno;
    return err;
}

// Forces the folder's names to the disk; an errno value. A file system that
// cannot sync a folder (EINVAL) does not count as a failure.
int SyncFolder(const std::string& folder) {
    if (int e = durableStep("sync folder")) return e;
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int err = fsync(fd) != 0 && errno != EINVAL ? errno : 0;
    ::close(fd);
    if (!err) recordFileChange(Change::SyncFolder, folder);
    return err;
}

}  // namespace

void setDurableStepHook(DurableStepHook hook) { stepHook = hook; }

int durableStep(const char* step) { return stepHook ? stepHook(step) : 0; }

namespace {

uint16_t ReplaceFileCode(std::string_view name, std::string_view tempName, std::string_view bytes, bool* replaced) {
    if (replaced) *replaced = false;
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
        if (::unlink(temp.c_str()) == 0) recordFileChange(Change::Remove, temp);
        return dosErrorFromErrno(err, true);
    }
    recordFileChange(Change::Rename, temp, 0, {}, target);
    if (replaced) *replaced = true;
    if (int e = SyncFolder(FolderOf(target))) return dosErrorFromErrno(e, true);
    return 0;
}

}  // namespace

Status replaceFile(std::string_view name, std::string_view tempName, std::string_view bytes, bool* replaced) {
    return Status::fromCode(ReplaceFileCode(name, tempName, bytes, replaced), name);
}

}  // namespace platform
