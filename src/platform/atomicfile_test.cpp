#include "platform/atomicfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/files.h"
#include "testenv.h"

using namespace platform;

namespace {

// What is planted at the temporary file's name before a replacement.
struct Plant {
    const char* what;
    std::function<void(const TempProgramDir&, const std::string& at)> make;
};

const Plant kPlants[] = {
    {"a link to another file",
     [](const TempProgramDir& d, const std::string& at) {
         ASSERT_EQ(symlink(d.file("OTHER").c_str(), at.c_str()), 0);
     }},
    {"a hard link of another file",
     [](const TempProgramDir& d, const std::string& at) { ASSERT_EQ(link(d.file("OTHER").c_str(), at.c_str()), 0); }},
    {"a link to a file not yet there",
     [](const TempProgramDir& d, const std::string& at) { ASSERT_EQ(symlink(d.file("MADE").c_str(), at.c_str()), 0); }},
    {"a FIFO", [](const TempProgramDir&, const std::string& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }},
    {"a file left by a crash",
     [](const TempProgramDir& d, const std::string& at) { d.write(at.substr(d.path().size()), "left over"); }},
    {"a folder", [](const TempProgramDir&, const std::string& at) { ASSERT_EQ(mkdir(at.c_str(), 0755), 0); }},
};

class ReplaceFileTest : public ::testing::Test {
protected:
    void SetUp() override { dir.write("OTHER", "not to be touched"); }
    // The replacement of DATA through DATA.NEU, run in a child so that a
    // replacement that waits for ever fails the test.
    int Replace(const std::string& bytes) {
        return RunInChild([&] { return replaceFile(dir.file("DATA"), dir.file("DATA.NEU"), bytes).code(); });
    }
    TempProgramDir dir;
};

TEST_F(ReplaceFileTest, WhateverLiesAtTheTemporaryNameIsNeitherFollowedNorWaitedFor) {
    for (const Plant& p : kPlants) {
        SCOPED_TRACE(p.what);
        for (bool existing : {true, false}) {
            SCOPED_TRACE(existing ? "over an existing file" : "a new file");
            std::filesystem::remove(dir.file("DATA"));
            if (existing) dir.write("DATA", "old");
            p.make(dir, dir.file("DATA.NEU"));
            EXPECT_EQ(Replace("new content"), 0);
            EXPECT_EQ(dir.read("DATA"), "new content");
            EXPECT_EQ(dir.read("OTHER"), "not to be touched");
            EXPECT_FALSE(dir.exists("MADE"));
            struct stat st;
            ASSERT_EQ(lstat(dir.file("DATA").c_str(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(st.st_nlink, 1u);
            // Nothing is left behind but a folder, which is not removed.
            std::filesystem::remove_all(dir.file("DATA.NEU"));
            std::filesystem::remove(dir.file("MADE"));
            int files = 0;
            for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file() ? 1 : 0;
            EXPECT_EQ(files, 2);
        }
    }
}

// Something put at the name again after the stale one was removed: the
// file gets a name of its own beside it, and no link is followed.
TEST_F(ReplaceFileTest, ANameTakenAgainMeanwhileGivesAFreshName) {
    static std::string plantAt, linkTo;
    plantAt = dir.file("DATA.NEU");
    linkTo = dir.file("OTHER");
    setDurableStepHook([](const char* step) {
        if (std::strcmp(step, "create") == 0) symlink(linkTo.c_str(), plantAt.c_str());
        return 0;
    });
    dir.write("DATA", "old");
    chmod(dir.file("DATA").c_str(), 0640);
    EXPECT_EQ(Replace("new content"), 0);
    setDurableStepHook(nullptr);
    EXPECT_EQ(dir.read("DATA"), "new content");
    EXPECT_EQ(dir.read("OTHER"), "not to be touched");
    struct stat st;
    ASSERT_EQ(stat(dir.file("DATA").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the old file's permissions";
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().rfind("DATA.NEU.", 0), std::string::npos) << e.path();
}

// A link at the file's own name is followed: the file it names is replaced.
TEST_F(ReplaceFileTest, ALinkAtTheNameReplacesTheFileItNames) {
    ASSERT_EQ(symlink(dir.file("OTHER").c_str(), dir.file("DATA").c_str()), 0);
    EXPECT_EQ(replaceFile(dir.file("DATA"), dir.file("DATA.NEU"), "new content").code(), 0);
    EXPECT_EQ(dir.read("OTHER"), "new content");
    struct stat st;
    ASSERT_EQ(lstat(dir.file("DATA").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

}  // namespace
