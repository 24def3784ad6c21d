// The folder lock: one holder at a time, given back on release and when
// the holder is killed.
#include "platform/folderlock.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "testenv.h"

namespace {

TEST(FolderLock, OneHolderAtATime) {
    TempProgramDir dir;
    // Two objects in one process compete like two programs, because each acquire opens the folder
    // itself and the lock belongs to that opening.
    platform::FolderLock first, second;
    EXPECT_EQ(first.acquire(dir.path()), platform::FolderLockState::Held);
    EXPECT_EQ(second.acquire(dir.path()), platform::FolderLockState::Busy);
    EXPECT_FALSE(second.held());
    first.release();
    EXPECT_EQ(second.acquire(dir.path()), platform::FolderLockState::Held);
    // A folder that does not exist cannot be opened, which is reported as Failed and not as Busy.
    EXPECT_EQ(platform::FolderLock().acquire(dir.file("missing/")), platform::FolderLockState::Failed);
}

TEST(FolderLock, AKilledHolderDoesNotBlock) {
    TempProgramDir dir;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        platform::FolderLock lock;
        char ok = lock.acquire(dir.path()) == platform::FolderLockState::Held ? 'y' : 'n';
        // The byte is sent only after the child's attempt, so the parent's read holds it back
        // until the lock is taken.
        if (write(ready[1], &ok, 1) != 1) _exit(1);
        pause();
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    EXPECT_EQ(ok, 'y');
    platform::FolderLock mine;
    EXPECT_EQ(mine.acquire(dir.path()), platform::FolderLockState::Busy);
    kill(pid, SIGKILL);
    // Waits until the child has really ended; its descriptor, and the lock with it, is gone by
    // then.
    waitpid(pid, nullptr, 0);
    EXPECT_EQ(mine.acquire(dir.path()), platform::FolderLockState::Held);
    close(ready[0]);
    close(ready[1]);
}

}  // namespace
