// The advisory lock of a program folder: one program at a time writes its
// card file. The lock belongs to the open folder, so the system drops it
// when the holder ends in any way (a killed program leaves nothing behind
// that blocks the next start), and no file is made for it. Programs started
// from the holder (the command interpreter, the fax program) do not inherit it.
#pragma once
#include <string_view>

namespace platform {

enum class FolderLockState {
    Held,    // this object holds the lock
    Busy,    // another process holds it
    Failed,  // the folder cannot be locked (cannot be opened, no locks on its file system)
};

class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock() { release(); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Tries to take the lock of the folder (a program path), without waiting.
    FolderLockState acquire(std::string_view folder);
    void release();
    bool held() const { return fd_ >= 0; }
    // The errno value behind the last Failed.
    int error() const { return error_; }

private:
    int fd_ = -1;
    int error_ = 0;
};

}  // namespace platform
