// Start-up claims the card file's folder: a second program on the same
// folder gets one German line and exit code 2.
#include <gtest/gtest.h>

#include <sstream>

#include "app/startup.h"
#include "platform/folderlock.h"
#include "testenv.h"

namespace {

TEST(ClaimCardFile, ASecondProgramGetsOneGermanLineAndCode2) {
    ResetProgramState();
    TempProgramDir dir;
    std::ostringstream err;
    EXPECT_EQ(ClaimCardFile(dir.path(), err), 0);
    EXPECT_EQ(err.str(), "");
    platform::FolderLock other;
    EXPECT_EQ(other.acquire(dir.path()), platform::FolderLockState::Busy);
    ReleaseCardFile();
    ASSERT_EQ(other.acquire(dir.path()), platform::FolderLockState::Held);
    EXPECT_EQ(ClaimCardFile(dir.path(), err), 2);
    EXPECT_EQ(err.str(),
              "zett: Die Kartei in " + dir.path() + " ist schon in Gebrauch: Zettelfix l\u00e4uft dort bereits.\n");
    ResetProgramState();
}

}  // namespace
