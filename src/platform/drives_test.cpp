/*
 * Checks directory changes, erasing and free space against a real temporary directory, including
 * the DOS error codes for missing names.
 */
#include "platform/drives.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "testenv.h"

TEST(Drives, DirectoryChangesWithDosPathsAndErrors) {
    TempProgramDir dir;
    dir.write("X.TXT", "x");
    std::string before = platform::currentDirectory();
    // Turns a path such as /tmp/x into C:\tmp\x.
    std::string dosStyle = "C:" + dir.path();
    for (char& c : dosStyle)
        if (c == '/') c = '\\';
    EXPECT_EQ(platform::changeDirectory(dosStyle), 0);
    // A relative name in the other case: found only if the directory change took effect.
    EXPECT_TRUE(platform::fileExists("x.txt"));
    EXPECT_GT(platform::diskFree("."), 0);
    EXPECT_EQ(platform::changeDirectory(dir.file("FEHLT")), 3);
    // The current directory belongs to the whole process, so it is put back for later tests.
    EXPECT_EQ(platform::changeDirectory(before), 0);
    EXPECT_EQ(platform::eraseFile(dir.file("X.TXT")).code(), 0);
    EXPECT_EQ(platform::eraseFile(dir.file("X.TXT")).code(), 2);
    EXPECT_EQ(platform::diskFree(dir.file("FEHLT/NICHT")), -1);
}
