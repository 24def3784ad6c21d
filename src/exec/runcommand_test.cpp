#include "exec/runcommand.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/drives.h"
#include "platform/environment.h"
#include "runtime/programdir.h"
#include "testenv.h"

namespace {

// Writes each argument on a line of ARGS.TXT.
const std::string kRecorder = "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > ARGS.TXT\n";

class RunCommandTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        oldDir = platform::currentDirectory();
        ASSERT_EQ(platform::changeDirectory(dir->path()), 0);
        dir->write("rec.bat", kRecorder);
    }
    void TearDown() override {
        platform::changeDirectory(oldDir);
        HeadlessTest::TearDown();
    }
    std::vector<std::string> arguments() const {
        std::vector<std::string> lines;
        std::string text = dir->read("ARGS.TXT"), line;
        for (char c : text) {
            if (c == '\n') lines.push_back(line), line.clear();
            else line += c;
        }
        return lines;
    }

    std::string oldDir;
};

TEST_F(RunCommandTest, WordsArriveAsTheyStandWhateverTheShellMakesOfThem) {
    const std::vector<std::string> words = {
        "-FMEIER.$$$", "-P0123;",     "rm", "-rf",       "~",     "$(touch${IFS}PWNED)", "`reboot`", "it's",
        "\"q\"",       "back\\slash", "*",  "a|b>PWNED", "$HOME",
    };
    std::string line = "REC.BAT";  // well inside the 123 characters that are kept
    for (const std::string& w : words) line += " " + w;
    line += "   ";  // trailing blanks make no empty word

    ASSERT_EQ(RunCommand(line), 0);
    EXPECT_EQ(arguments(), words);
    EXPECT_FALSE(dir->exists("PWNED"));
}

TEST_F(RunCommandTest, BatchIsFoundInTheCurrentDirectoryInAnyCase) {
    for (const char* name : {"rec.bat", "REC.BAT", "Rec.Bat"}) {
        SCOPED_TRACE(name);
        std::remove((dir->path() + "ARGS.TXT").c_str());
        ASSERT_EQ(RunCommand(std::string(name) + " x"), 0);
        EXPECT_EQ(arguments(), std::vector<std::string>{"x"});
    }
    // A name with a drive letter and backslashes reaches the same file.
    std::remove((dir->path() + "ARGS.TXT").c_str());
    ASSERT_EQ(RunCommand("C:" + dir->path() + "REC.BAT y"), 0);
    EXPECT_EQ(arguments(), std::vector<std::string>{"y"});
}

TEST_F(RunCommandTest, ACommandTheShellCannotFindIsAFailedStart) {
    // Nowhere: not in the current directory, not on PATH.
    EXPECT_EQ(RunCommand("NOSUCHBATCHFILE.BAT -Fx -P1"), 2);
    // A command that runs and fails for reasons of its own is not looked
    // at, nor one that a signal ends.
    dir->write("FAIL.BAT", "exit 3\n");
    EXPECT_EQ(RunCommand("FAIL.BAT"), 0);
    dir->write("KILLED.BAT", "kill -TERM $$\n");
    EXPECT_EQ(RunCommand("KILLED.BAT"), 0);
}

TEST_F(RunCommandTest, LongCommandLineIsCutToFitTheTail) {
    // "/C " and the command together fill at most 126 characters.
    const std::string word(200, 'x');
    ASSERT_EQ(RunCommand("REC.BAT " + word), 0);
    EXPECT_EQ(arguments(), std::vector<std::string>{std::string(126 - 3 - 8, 'x')});
}

// Nothing is swapped out on Linux: the run says nothing on standard error
// and leaves no file behind but what the command wrote.
TEST_F(RunCommandTest, ARunIsQuietAndWritesNoSwapFile) {
    const std::string errPath = dir->file("stderr.out");
    const int saved = dup(STDERR_FILENO);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(err, 0);
    dup2(err, STDERR_FILENO);
    const int16_t result = RunCommand("REC.BAT a");
    dup2(saved, STDERR_FILENO);
    close(saved);
    close(err);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(arguments(), std::vector<std::string>{"a"});
    EXPECT_EQ(dir->read("stderr.out"), "");
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir->path())) files.push_back(e.path().filename());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"ARGS.TXT", "rec.bat", "stderr.out"}));
}

TEST_F(RunCommandTest, FailuresOfTheStartGiveTheirResults) {
    dir->write("plain", "not a program");
    struct Case {
        const char* what;
        std::string comspec;
        int16_t result;
    } cases[] = {
        {"COMSPEC not set", "", 2},
        {"COMSPEC names a missing file", dir->path() + "nosuch", 2},
        {"COMSPEC names a file without execute permission", dir->path() + "plain", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove((dir->path() + "ARGS.TXT").c_str());
        platform::setEnvironmentValue("COMSPEC", c.comspec);
        EXPECT_EQ(RunCommand("REC.BAT"), c.result);
        EXPECT_FALSE(dir->exists("ARGS.TXT"));
    }
    platform::resetEnvironment();
    EXPECT_EQ(platform::environmentValue("COMSPEC").empty(), false);
}

TEST_F(RunCommandTest, ChildOwnsTerminalAndBreakKeysWhileItRuns) {
    platform::HeadlessBackend& backend = *machine;
    signal(SIGINT, SIG_DFL);
    signal(SIGQUIT, SIG_DFL);
    // Ctrl-C and Ctrl-Break as the terminal would send them to the program.
    dir->write("brk.bat", "kill -INT \"$1\"; kill -QUIT \"$1\"; echo alive > ALIVE.TXT\n");

    const int presentsBefore = backend.presents;
    ASSERT_EQ(RunCommand("BRK.BAT " + std::to_string(getpid())), 0);
    EXPECT_EQ(dir->read("ALIVE.TXT"), "alive\n");
    EXPECT_EQ(backend.suspends, 1);
    EXPECT_EQ(backend.resumes, 1);
    EXPECT_GT(backend.presents, presentsBefore);  // the screen is drawn again

    struct sigaction now {};
    sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
    sigaction(SIGQUIT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

}  // namespace

// A batch file the current directory lacks comes from the program folder,
// else from the share folder; other words are left to PATH.
TEST_F(RunCommandTest, MissingBatchIsTakenFromTheProgramFolderThenTheShareFolder) {
    TempProgramDir share, fax;
    ProgramDir = dir->path();
    ShareDir = share.path();
    InitExecModule();
    ASSERT_EQ(platform::changeDirectory(fax.path()), 0);
    std::remove(dir->file("rec.bat").c_str());
    auto batch = [](const TempProgramDir& d, const std::string& name, const char* who) {
        d.write(name, std::string("echo ") + who + " > WHO.TXT\n");
    };
    struct Case {
        bool inFax, inProgram, inShare;
        const char* ran;
    } cases[] = {
        {true, true, true, "fax"},
        {false, true, true, "program"},
        {false, false, true, "share"},
        {false, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ran);
        for (const TempProgramDir* d : {&fax, dir, &share}) std::remove(d->file("bitfax.bat").c_str());
        std::remove(fax.file("WHO.TXT").c_str());
        if (c.inFax) batch(fax, "bitfax.bat", "fax");
        if (c.inProgram) batch(*dir, "bitfax.bat", "program");  // copied from DOS in lower case
        if (c.inShare) batch(share, "bitfax.bat", "share");
        RunCommand("BITFAX.BAT -FA.$$$ -P1");
        std::string who = fax.read("WHO.TXT");
        EXPECT_EQ(who, *c.ran ? std::string(c.ran) + "\n" : "");
    }
    // Only batch files named without a folder are looked for.
    batch(share, "REC.SH", "share");
    batch(share, "X.BAT", "share");
    std::remove(fax.file("WHO.TXT").c_str());
    RunCommand("REC.SH");
    RunCommand("sub/X.BAT");
    EXPECT_FALSE(fax.exists("WHO.TXT"));
}
