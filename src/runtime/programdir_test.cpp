/*
 * Checks how the program folder is chosen from the environment and the program file's place, and
 * how a read-only file is found in the program folder or the share folder. The rule tests build a
 * small tree, set ZETT_DIR, XDG_DATA_HOME and HOME, and compare the choice with paths in that
 * tree. The lookup tests point ProgramDir and ShareDir at two temporary folders and vary which one
 * holds the file. Environment, current directory and both variables belong to the whole process,
 * so the order of changing and reading them matters.
 */
#include "runtime/programdir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "runtime/catalogue.h"
#include "testenv.h"

namespace {

namespace fs = std::filesystem;

// A file tree for the rule: bin/zett (the program file), home/, and what
// each case adds.
class ProgramFolderRuleTest : public ::testing::Test {
protected:
    void SetUp() override { ResetProgramState(); }
    void TearDown() override { ResetProgramState(); }
    // An empty name gives an empty string, not the tree's root, so a case can expect no folder at
    // all.
    std::string at(const std::string& relative) const { return relative.empty() ? "" : root.path() + relative; }
    TempProgramDir root;
};

TEST_F(ProgramFolderRuleTest, ChoosesAndPreparesTheFolderByTheRule) {
    struct Case {
        const char* name;
        const char* zettDir;  // relative to the tree; "" unset; "=" set but empty
        const char* xdg;      // relative to the tree, or "rel:NAME" for a relative value
        const char* home;     // relative to the tree; nullptr unset
        const char* binaryFile;
        const char* folder;  // expected, relative to the tree
        ProgramFolderSource source;
        const char* problem;  // expected part of the problem, "" none
    } cases[] = {
        {"ZETT_DIR wins over the binary's catalogue", "dos", "", "home", "ZETT.MSG", "dos/",
         ProgramFolderSource::ZettDir, ""},
        {"ZETT_DIR missing is created", "new/dos", "", "home", nullptr, "new/dos/", ProgramFolderSource::ZettDir, ""},
        {"empty ZETT_DIR counts as unset", "=", "", "home", "ZETT.MSG", "bin/", ProgramFolderSource::BinaryFolder, ""},
        {"binary's folder with ZETT.MSG", "", "xdg", "home", "ZETT.MSG", "bin/", ProgramFolderSource::BinaryFolder, ""},
        {"binary's folder with zett.msg in lower case", "", "", "home", "zett.msg", "bin/",
         ProgramFolderSource::BinaryFolder, ""},
        {"another file is no catalogue", "", "", "home", "ZETT.CFG", "home/.local/share/zett/",
         ProgramFolderSource::UserFolder, ""},
        {"XDG_DATA_HOME", "", "xdg", "home", nullptr, "xdg/zett/", ProgramFolderSource::UserFolder, ""},
        {"relative XDG_DATA_HOME is ignored", "", "rel:xdg", "home", nullptr, "home/.local/share/zett/",
         ProgramFolderSource::UserFolder, ""},
        {"HOME unset", "", "", nullptr, nullptr, "", ProgramFolderSource::UserFolder, "HOME is not set"},
        {"HOME missing is not made up", "", "", "gone", nullptr, "gone/.local/share/zett/",
         ProgramFolderSource::UserFolder, "does not exist"},
        {"ZETT_DIR names a file", "afile", "", "home", nullptr, "afile/", ProgramFolderSource::ZettDir,
         "is not a folder"},
        {"XDG_DATA_HOME below a file", "", "afile/x", "home", nullptr, "afile/x/zett/", ProgramFolderSource::UserFolder,
         "cannot be created"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case must not see what an earlier one made. The ZETT.CFG case creates
        // home/.local/share/zett/; if it stayed, the relative XDG_DATA_HOME case would find a
        // folder that must not exist before preparing.
        fs::remove_all(root.path());
        fs::create_directories(root.path() + "bin");
        fs::create_directories(root.path() + "home");
        fs::create_directories(root.path() + "dos");
        // A plain file where a folder is wanted, for the two cases whose path is afile or passes
        // through it.
        root.write("afile", "x");
        if (c.binaryFile) root.write(std::string("bin/") + c.binaryFile, "");
        std::string zettDir = std::string(c.zettDir) == "=" ? "" : at(c.zettDir);
        std::string xdg = std::string(c.xdg).rfind("rel:", 0) == 0 ? std::string(c.xdg).substr(4) : at(c.xdg);
        // The table's mark decides, not the computed value: "=" gives an empty zettDir that is
        // still set, while "" unsets the variable.
        ScopedEnv z("ZETT_DIR", *c.zettDir ? zettDir.c_str() : nullptr);
        ScopedEnv x("XDG_DATA_HOME", *c.xdg ? xdg.c_str() : nullptr);
        std::string home = c.home ? at(c.home) : "";
        ScopedEnv h("HOME", c.home ? home.c_str() : nullptr);

        // Without preparing, the same folder and nothing made.
        ProgramFolderChoice look = ChooseProgramFolder(root.path() + "bin/zett", false);
        EXPECT_EQ(look.folder, at(c.folder));
        EXPECT_EQ(look.source, c.source);
        // bin/ and dos/ were made above, so only the other folders can show that nothing was
        // created. This has to run before the preparing call, which may create them.
        if (!look.folder.empty() && look.folder != at("bin/") && look.folder != at("dos/")) {
            EXPECT_FALSE(fs::is_directory(look.folder));
        }

        ProgramFolderChoice got = ChooseProgramFolder(root.path() + "bin/zett", true);
        EXPECT_EQ(got.folder, at(c.folder));
        EXPECT_EQ(got.source, c.source);
        if (*c.problem) {
            EXPECT_NE(got.problem.find(c.problem), std::string::npos) << got.problem;
            // Folders are made below an existing home, but the home itself is not: with HOME at
            // gone, preparing must stop without creating it.
            EXPECT_FALSE(fs::exists(root.path() + "gone"));
        } else {
            EXPECT_EQ(got.problem, "");
            EXPECT_TRUE(fs::is_directory(got.folder));
        }
    }
}

TEST_F(ProgramFolderRuleTest, RelativeZettDirIsTakenFromTheCurrentDirectory) {
    std::string old = fs::current_path();
    fs::current_path(root.path());
    ScopedEnv z("ZETT_DIR", "dos");
    ProgramFolderChoice got = ChooseProgramFolder("/nowhere/bin/zett", true);
    fs::current_path(old);
    EXPECT_EQ(got.folder, root.path() + "dos/");
    EXPECT_EQ(got.problem, "");
}

// Root may write everywhere: the checks then run in a child as nobody.
TEST_F(ProgramFolderRuleTest, FolderWithoutWriteAccessIsRefused) {
    fs::create_directories(root.path() + "ro");
    // The child running as nobody must be able to pass through the root to reach ro, or the checks
    // would meet a different failure.
    chmod(root.path().c_str(), 0755);
    chmod((root.path() + "ro").c_str(), 0555);
    // Returns a bool instead of using EXPECT, since a failure recorded in the forked child would
    // not reach the parent; there the result travels as the exit code.
    auto checks = [this] {
        bool ok = true;
        setenv("ZETT_DIR", (root.path() + "ro").c_str(), 1);
        ProgramFolderChoice got = ChooseProgramFolder("/nowhere/bin/zett", true);
        ok &= got.problem.find("is not writable") != std::string::npos;
        unsetenv("ZETT_DIR");
        unsetenv("XDG_DATA_HOME");
        setenv("HOME", (root.path() + "ro").c_str(), 1);
        got = ChooseProgramFolder("/nowhere/bin/zett", true);
        ok &= got.problem.find("cannot be created") != std::string::npos;
        return ok;
    };
    // checks() uses plain setenv, which without root changes this process's own environment, so
    // the three variables are held here first.
    ScopedEnv z("ZETT_DIR", nullptr), x("XDG_DATA_HOME", nullptr), h("HOME", nullptr);
    if (geteuid() != 0) {
        EXPECT_TRUE(checks());
    } else {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The group is changed first, because after setuid the process no longer has the right to
        // do so. A failed change exits with 1 rather than running the checks as root, and _exit
        // keeps the child from going on with the remaining tests and the exit handlers.
        if (pid == 0) _exit(setgid(65534) == 0 && setuid(65534) == 0 && checks() ? 0 : 1);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    chmod((root.path() + "ro").c_str(), 0755);
    EXPECT_FALSE(fs::exists(root.path() + "ro/.local"));
}

TEST(ShareFolder, LiesBesideTheBinarysFolder) {
    EXPECT_EQ(ShareFolderOf("/usr/bin/zett"), "/usr/share/zett/");
    EXPECT_EQ(ShareFolderOf("/opt/zett/bin/zett"), "/opt/zett/share/zett/");
    EXPECT_EQ(ShareFolderOf("/zett"), "/share/zett/");
}

class ProgramFileTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        ProgramDir = dir->path();
        ShareDir = share.path();
    }
    TempProgramDir share;
};

// The path returned carries the name as asked for: a zett.pul in the program folder still gives a
// path ending in ZETT.PUL.
TEST_F(ProgramFileTest, ReadsFromTheProgramFolderElseTheShareFolder) {
    struct Case {
        const char* inProgram;  // the name as it lies in the program folder, "" none
        bool inShare;
        bool fromShare;
    } cases[] = {
        {"ZETT.PUL", true, false}, {"zett.pul", true, false},  // copied from DOS in lower case
        {"", true, true},          {"ZETT.PUL", false, false},
        {"", false, false},  // neither: the program folder's name, so errors name it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.inProgram) + (c.inShare ? " +share" : ""));
        // Earlier cases may leave either spelling behind; removing a name that is not there does
        // no harm.
        for (const char* n : {"ZETT.PUL", "zett.pul"}) std::remove(dir->file(n).c_str());
        std::remove(share.file("ZETT.PUL").c_str());
        if (*c.inProgram) dir->write(c.inProgram, "p");
        if (c.inShare) share.write("ZETT.PUL", "s");
        EXPECT_EQ(ProgramFile("ZETT.PUL"), (c.fromShare ? share.path() : dir->path()) + "ZETT.PUL");
        EXPECT_EQ(ProgramFileFolder("ZETT.PUL"), c.fromShare ? share.path() : dir->path());
    }
    ShareDir.clear();
    EXPECT_EQ(ProgramFile("ZETT.PUL"), dir->path() + "ZETT.PUL");
}

TEST_F(ProgramFileTest, CatalogueOfTheUserWinsOverTheSharedOne) {
    share.write("ZETT.MSG", "1>Geteilt\r\n");
    ASSERT_TRUE(LoadCatalogue("ZETT"));
    EXPECT_EQ(Message(1), "Geteilt");
    dir->write("ZETT.MSG", "1>Eigen\r\n");
    // Loading again looks for the file again, so the copy just written to the program folder
    // replaces the shared text.
    ASSERT_TRUE(LoadCatalogue("ZETT"));
    EXPECT_EQ(Message(1), "Eigen");
    EXPECT_FALSE(dir->exists("ZETT.CFG"));
}

TEST_F(ProgramFileTest, OverrideSetsBothFoldersAndResetClearsIt) {
    OverrideProgramDir("/p/", "/s/");
    // The override reaches the two variables through this call; ResetProgramDir below clears
    // ShareDir without another one.
    InitProgramDir();
    EXPECT_EQ(ProgramDir, "/p/");
    EXPECT_EQ(ShareDir, "/s/");
    ResetProgramDir();
    EXPECT_EQ(ShareDir, "");
}

}  // namespace
