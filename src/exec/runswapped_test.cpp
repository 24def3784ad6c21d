/*
 * Runs small shell scripts through RunSwapped on a headless machine and checks what the script
 * saw, what stays on disk and screen, and which result comes back. The fixture makes its own
 * folder the current directory, so scripts and swap file land there by plain name, and it gathers
 * standard error in messages. Expanded memory, free space, block resizing and COMSPEC are set
 * before a run, since RunSwapped chooses its swap destination as its first step. Scripts leave
 * notes such as ARGS.TXT or SWAP.TXT, which are read after the run. The floppy drive table needs
 * no fixture.
 */
#include "exec/runswapped.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "exec/swapdestination.h"
#include "platform/diskinfo.h"
#include "platform/drives.h"
#include "platform/environment.h"
#include "platform/exitchain.h"
#include "platform/expandedmemory.h"
#include "platform/fileattributes.h"
#include "platform/machine.h"
#include "platform/mousedriver.h"
#include "platform/programimage.h"
#include "platform/standarderror.h"
#include "runtime/programdir.h"
#include "testenv.h"

namespace {

// Six pages of 16384 bytes hold 98304 bytes, which leaves 1696 over for a seventh.
constexpr uint32_t kImage = 100000;  // 7 EMS pages, 4 file pieces

// Writes each argument on a line of ARGS.TXT and what it saw of the swap file.
const std::string kRecorder =
    "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > ARGS.TXT\n"
    "if [ -e DUMMY.SWP ]; then wc -c < DUMMY.SWP > SWAP.TXT; fi\n";

class RunSwappedTest : public HeadlessTest {
protected:
    // The base set-up goes first because the lines after it use dir. If the change of directory
    // fails, the test body is skipped, so no script runs in the wrong folder.
    void SetUp() override {
        HeadlessTest::SetUp();
        oldDir = platform::currentDirectory();
        ASSERT_EQ(platform::changeDirectory(dir->path()), 0);
        platform::captureStandardError(&messages);
        platform::setImageSizeForTests(kImage);
        dir->write("rec.bat", kRecorder);
    }
    void TearDown() override {
        // The capture ends first: messages is a member of the fixture and must not be written to
        // once the fixture is gone.
        platform::captureStandardError(nullptr);
        platform::changeDirectory(oldDir);
        HeadlessTest::TearDown();
    }
    // Gives back the words the recorder wrote, one per line. An empty argument shows up as an
    // empty string, so a stray one fails the comparison; text after the last newline is dropped.
    std::vector<std::string> arguments() const {
        std::vector<std::string> lines;
        std::string text = dir->read("ARGS.TXT"), line;
        for (char c : text) {
            if (c == '\n') lines.push_back(line), line.clear();
            else line += c;
        }
        return lines;
    }
    // Must be called before RunSwapped: without expanded memory the image has to go to the swap
    // file.
    void useSwapFile() { platform::setEmsPresent(false); }

    std::string oldDir;
    std::string messages;
};

TEST_F(RunSwappedTest, WordsArriveAsTheyStandWhateverTheShellMakesOfThem) {
    // No word holds a blank, so joining them with blanks and splitting again must give the same
    // list. That is why the touch word has ${IFS} where a blank would be.
    const std::vector<std::string> words = {
        "-FMEIER.$$$", "-P0123;",     "rm", "-rf",       "~",     "$(touch${IFS}PWNED)", "`reboot`", "it's",
        "\"q\"",       "back\\slash", "*",  "a|b>PWNED", "$HOME",
    };
    std::string line = "REC.BAT";  // well inside the 123 characters that are kept
    // The line comes to 103 characters, and to 106 with the trailing blanks, so no word is lost to
    // the cut.
    for (const std::string& w : words) line += " " + w;
    line += "   ";  // trailing blanks make no empty word

    ASSERT_EQ(RunSwapped(line, "DUMMY.SWP"), 0);
    EXPECT_EQ(arguments(), words);
    // Two of the words, the touch and the redirection, would create this file if a shell expanded
    // them.
    EXPECT_FALSE(dir->exists("PWNED"));
}

TEST_F(RunSwappedTest, BatchIsFoundInTheCurrentDirectoryInAnyCase) {
    for (const char* name : {"rec.bat", "REC.BAT", "Rec.Bat"}) {
        SCOPED_TRACE(name);
        // Without this, the ARGS.TXT of the previous spelling could make a run that never started
        // its script look good.
        std::remove((dir->path() + "ARGS.TXT").c_str());
        ASSERT_EQ(RunSwapped(std::string(name) + " x", "DUMMY.SWP"), 0);
        EXPECT_EQ(arguments(), std::vector<std::string>{"x"});
    }
    // A name with a drive letter and backslashes reaches the same file.
    std::remove((dir->path() + "ARGS.TXT").c_str());
    ASSERT_EQ(RunSwapped("C:" + dir->path() + "REC.BAT y", "DUMMY.SWP"), 0);
    EXPECT_EQ(arguments(), std::vector<std::string>{"y"});
}

TEST_F(RunSwappedTest, ACommandTheShellCannotFindIsAFailedStart) {
    // Nowhere: not in the current directory, not on PATH.
    EXPECT_EQ(RunSwapped("NOSUCHBATCHFILE.BAT -Fx -P1", "DUMMY.SWP"), 2);
    // A command that runs and fails for reasons of its own is not looked at.
    dir->write("FAIL.BAT", "exit 3\n");
    // The script's status 3 must not come through as a result. The 2 above is also what a missing
    // interpreter gives, so a caller cannot tell those two apart.
    EXPECT_EQ(RunSwapped("FAIL.BAT", "DUMMY.SWP"), 0);
}

TEST_F(RunSwappedTest, LongCommandLineIsCutToFitTheTail) {
    // "/C " and the command together fill at most 126 characters.
    const std::string word(200, 'x');
    // The line has 208 characters, so the cut at 255 leaves it whole. The cut of the tail to 127
    // in RunSwapped leaves "/C REC.BAT " and 116 x; the 115 expected below needs one character
    // more to be cut further down.
    ASSERT_EQ(RunSwapped("REC.BAT " + word, "DUMMY.SWP"), 0);
    EXPECT_EQ(arguments(), std::vector<std::string>{std::string(126 - 3 - 8, 'x')});
}

TEST_F(RunSwappedTest, ExpandedMemoryKeepsTheRunQuietAndWritesNoFile) {
    platform::setImageSizeForTests(0);  // the program's memory as measured
    // Compared again after the run, so that pages not given back show up even when the handle is
    // gone.
    const uint16_t freeBefore = platform::emsFreePages();
    ASSERT_EQ(RunSwapped("REC.BAT a", "DUMMY.SWP"), 0);
    EXPECT_EQ(arguments(), std::vector<std::string>{"a"});
    // The recorder writes SWAP.TXT when it sees the swap file, so this covers the time of the run;
    // the next check covers the time after it.
    EXPECT_FALSE(dir->exists("SWAP.TXT"));
    EXPECT_FALSE(dir->exists("DUMMY.SWP"));
    EXPECT_EQ(messages, "");
    EXPECT_TRUE(platform::imageIntact());
    EXPECT_FALSE(ShowSwapMessages);
    EXPECT_EQ(platform::emsHandlesInUse(), 0);
    EXPECT_EQ(platform::emsFreePages(), freeBefore);

    // The messages stay off for later runs, also when the file is used.
    useSwapFile();
    // Back to a known size, so that the byte count the script takes of the swap file can be
    // compared.
    platform::setImageSizeForTests(kImage);
    ASSERT_EQ(RunSwapped("REC.BAT b", "DUMMY.SWP"), 0);
    EXPECT_EQ(dir->read("SWAP.TXT"), std::to_string(kImage) + "\n");
    EXPECT_EQ(messages, "");
}

TEST_F(RunSwappedTest, SwapFileHoldsTheImageWhileTheCommandRunsAndIsDeletedAfter) {
    useSwapFile();
    // Column and row differ, so mixing them up when the cursor is put back would be noticed.
    platform::setCursorPosition(0, 12, 7);
    ASSERT_EQ(RunSwapped("REC.BAT a", "DUMMY.SWP"), 0);
    EXPECT_EQ(dir->read("SWAP.TXT"), std::to_string(kImage) + "\n");
    EXPECT_FALSE(dir->exists("DUMMY.SWP"));
    EXPECT_TRUE(platform::imageIntact());
    // Each message is wiped by going back to the line start and writing as many blanks as it has
    // characters: 15 for "Swapping out..." and 14 for "Swapping in...".
    EXPECT_EQ(messages,
              "Swapping out...\r" + std::string(15, ' ') + "\r" + "\r\nSwapping in...\r" + std::string(14, ' ') + "\r");
    uint8_t column = 0, row = 0;
    platform::getCursorPosition(0, column, row);
    EXPECT_EQ(column, 12);
    EXPECT_EQ(row, 7);
}

TEST_F(RunSwappedTest, LeftoverReadOnlySwapFileIsOverwritten) {
    useSwapFile();
    dir->write("DUMMY.SWP", "old run");
    ASSERT_EQ(platform::setFileAttributes("DUMMY.SWP", platform::kAttrReadOnly | platform::kAttrHidden), 0);
    ASSERT_EQ(RunSwapped("REC.BAT a", "DUMMY.SWP"), 0);
    // The size must be that of the image alone: 100000 put behind the 7 old bytes would give
    // 100007.
    EXPECT_EQ(dir->read("SWAP.TXT"), std::to_string(kImage) + "\n");
    EXPECT_FALSE(dir->exists("DUMMY.SWP"));
}

TEST_F(RunSwappedTest, ExpandedMemoryNeedsAPageForEveryStartedSixteenKilobytes) {
    // One byte more than a page of 16384, so two pages are needed: with 1 free page the file is
    // used, with 2 expanded memory is.
    platform::setImageSizeForTests(16385);
    struct Case {
        uint16_t freePages;
        bool fileUsed;
    } cases[] = {{1, true}, {2, false}, {0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.freePages);
        std::remove((dir->path() + "SWAP.TXT").c_str());
        platform::setEmsFreePages(c.freePages);
        ASSERT_EQ(RunSwapped("REC.BAT", "DUMMY.SWP"), 0);
        EXPECT_EQ(dir->exists("SWAP.TXT"), c.fileUsed);
        EXPECT_TRUE(platform::imageIntact());
    }
}

// Free space equal to the image is still refused: 99999 and 100000 bytes give -5, 100001 gives 0.
// The drive cases have 1 << 30 bytes free, so lack of space cannot be what turns A: and b: down.
TEST_F(RunSwappedTest, SwapFileNeedsMoreFreeSpaceThanTheImageAndNoFloppy) {
    useSwapFile();
    struct Case {
        const char* name;
        int64_t freeBytes;
        int16_t result;
    } cases[] = {
        {"DUMMY.SWP", kImage - 1, -5},
        {"DUMMY.SWP", kImage, -5},
        {"DUMMY.SWP", kImage + 1, 0},
        {"A:DUMMY.SWP", 1 << 30, -5},
        {"b:DUMMY.SWP", 1 << 30, -5},
        {"C:DUMMY.SWP", 1 << 30, 0},
        {"", 1 << 30, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.freeBytes));
        std::remove((dir->path() + "ARGS.TXT").c_str());
        messages.clear();
        // The count runs on through the loop, so each case compares with its own starting value.
        const int suspendsBefore = machine->suspends;
        platform::setFreeSpaceForTests(c.freeBytes);
        EXPECT_EQ(RunSwapped("REC.BAT", c.name), c.result);
        EXPECT_EQ(dir->exists("ARGS.TXT"), c.result == 0);
        // RunSwapped returns -5 before it hands back the mouse handler and the terminal, so the
        // screen must not have been suspended.
        if (c.result == -5) {
            EXPECT_EQ(messages, "");  // nothing happens on screen
            EXPECT_EQ(machine->suspends, suspendsBefore);
        }
        EXPECT_FALSE(dir->exists("DUMMY.SWP"));
    }
}

// The last two cases name a working shell, so their 1 can come from the shrinking or the mapping
// alone. Whatever fails, no command may have run, the image must be whole and no handle may stay
// in use.
TEST_F(RunSwappedTest, FailuresBeforeTheStartGiveTheirResults) {
    dir->write("plain", "not a program");
    struct Case {
        const char* what;
        std::string comspec;
        bool shrinkFails, mappingFails;
        int16_t result;
    } cases[] = {
        {"COMSPEC not set", "", false, false, 2},
        {"COMSPEC names a missing file", dir->path() + "nosuch", false, false, 2},
        {"COMSPEC names a file without execute permission", dir->path() + "plain", false, false, 5},
        {"memory block not shrunk", "/bin/sh", true, false, 1},
        {"copy-out to expanded memory fails", "/bin/sh", false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove((dir->path() + "ARGS.TXT").c_str());
        platform::setEnvironmentValue("COMSPEC", c.comspec);
        // The first flag makes shrinking the block fail. The second, for getting the block back,
        // stays off here, as it would end the program.
        platform::setProgramBlockResizeFails(c.shrinkFails, false);
        platform::setEmsMappingFails(c.mappingFails);
        EXPECT_EQ(RunSwapped("REC.BAT", "DUMMY.SWP"), c.result);
        EXPECT_FALSE(dir->exists("ARGS.TXT"));
        EXPECT_TRUE(platform::imageIntact());
        EXPECT_EQ(platform::emsHandlesInUse(), 0);
        platform::setEmsMappingFails(false);
    }
    platform::resetEnvironment();
    EXPECT_EQ(platform::environmentValue("COMSPEC").empty(), false);
}

TEST_F(RunSwappedTest, UnshrunkBlockStillBringsTheImageBackFromTheFile) {
    useSwapFile();
    // The image is already in the file when the shrinking fails, so it is read back and the file
    // deleted although no command runs.
    platform::setProgramBlockResizeFails(true, false);
    EXPECT_EQ(RunSwapped("REC.BAT", "DUMMY.SWP"), 1);
    // The block was not shrunk: the image comes back and the messages run their course.
    EXPECT_EQ(messages,
              "Swapping out...\r" + std::string(15, ' ') + "\r" + "\r\nSwapping in...\r" + std::string(14, ' ') + "\r");
    EXPECT_FALSE(dir->exists("DUMMY.SWP"));
}

int handlerCalls = 0;
// Serves as the program's own mouse handler; the tests recognise it by its address.
void CountingHandler() { ++handlerCalls; }

// Records what the machine looked like when the terminal was handed over
// and taken back.
struct RecordingBackend : platform::HeadlessBackend {
    // The base class is called first so that its suspend count is kept; resume does the same.
    void suspend() override {
        HeadlessBackend::suspend();
        handlerAtSuspend = currentHandler();
    }
    void resume() override {
        HeadlessBackend::resume();
        handlerAtResume = currentHandler();
    }
    // Reads the handler by exchanging it for none and putting it back at once. The first call
    // leaves the old mask in mask, which the second needs to restore the pair; in between no
    // handler is set.
    static platform::MouseEventHandler currentHandler() {
        uint16_t mask = 0;
        platform::MouseEventHandler h = platform::mouseExchangeEventHandler(mask, nullptr);
        platform::mouseExchangeEventHandler(mask, h);
        return h;
    }
    // Both start as a handler that is not null, so the null expected later proves that suspend and
    // resume really ran and recorded it.
    platform::MouseEventHandler handlerAtSuspend = CountingHandler, handlerAtResume = CountingHandler;
};

TEST_F(RunSwappedTest, ChildOwnsTerminalAndBreakKeysWhileItRuns) {
    // The machine takes ownership of the backend, hence the reference taken before the move.
    // Counters are read through it and not through machine, which the fixture set up for the
    // earlier backend.
    auto owned = std::make_unique<RecordingBackend>();
    RecordingBackend& backend = *owned;
    platform::startMachine(std::move(owned), platform::MachineConfig{});
    ResetProgramState();
    // Starting another machine and resetting the program state comes after SetUp, so the capture
    // and the image size are set once more.
    platform::captureStandardError(&messages);
    platform::setImageSizeForTests(kImage);
    platform::mouseSetEventHandler(0xFF, CountingHandler);
    // By default either signal ends the process, so the test program would die during the run if
    // RunSwapped did not divert them.
    signal(SIGINT, SIG_DFL);
    signal(SIGQUIT, SIG_DFL);
    // Ctrl-C and Ctrl-Break as the terminal would send them to the program.
    dir->write("brk.bat", "kill -INT \"$1\"; kill -QUIT \"$1\"; echo alive > ALIVE.TXT\n");

    const int presentsBefore = backend.presents;
    // The script gets this process's number as its $1 and sends both signals there; it writes
    // ALIVE.TXT after that.
    ASSERT_EQ(RunSwapped("BRK.BAT " + std::to_string(getpid()), "DUMMY.SWP"), 0);
    EXPECT_EQ(dir->read("ALIVE.TXT"), "alive\n");
    EXPECT_EQ(backend.suspends, 1);
    EXPECT_EQ(backend.resumes, 1);
    // The mouse handler must be gone before the terminal is handed over and come back after it is
    // taken again, so both recordings are null.
    EXPECT_EQ(backend.handlerAtSuspend, nullptr);
    EXPECT_EQ(backend.handlerAtResume, nullptr);
    EXPECT_GT(backend.presents, presentsBefore);  // the screen is drawn again
    EXPECT_EQ(RecordingBackend::currentHandler(), CountingHandler);

    // The diversion must end with the run: both signals have to be back at the default set above.
    struct sigaction now {};
    sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
    sigaction(SIGQUIT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

using RunSwappedDeathTest = RunSwappedTest;

// The run happens in a child process, since it ends the program. Files on disk are shared with
// that child, so the checks after it can look at what it left.
TEST_F(RunSwappedDeathTest, ImageThatCannotComeBackEndsTheProgramWithCodeOne) {
    useSwapFile();
    // Chains the exit handler that releases the swap. RunSwapped does not get to its own
    // ReleaseSwap here, so without the handler the swap file would stay.
    InitExecModule();
    platform::setProgramBlockResizeFails(false, true);
    EXPECT_EXIT(RunSwapped("REC.BAT", "DUMMY.SWP"), testing::ExitedWithCode(1), "");
    // The exit chain released the swap file, and the command did run.
    EXPECT_FALSE(dir->exists("DUMMY.SWP"));
    EXPECT_TRUE(dir->exists("ARGS.TXT"));
}

// The first value in a parameter block is a drive number with A as 0. A block for D that holds 3
// describes D itself and is judged by its media byte and sizes; one that holds 0 leads to A and
// counts as a floppy, and one for E that holds 2 leads to C and does not.
TEST(FloppyDrive, DrivesAreClassifiedByTheirParameters) {
    using platform::DriveDescription;
    using platform::DriveParameterBlock;
    platform::resetDiskInfo();
    struct Case {
        const char* what;
        char letter;
        DriveDescription drive;
        bool floppy;
    } cases[] = {
        {"360 KB", 'D', {0xFD, DriveParameterBlock{3, 0xFD, 2, 2, 355}}, true},
        {"media FDh with 3 sectors per FAT", 'D', {0xFD, DriveParameterBlock{3, 0xFD, 2, 3, 355}}, false},
        {"1.2 MB", 'D', {0xF9, DriveParameterBlock{3, 0xF9, 2, 7, 2372}}, true},
        {"1.44 MB", 'D', {0xF0, DriveParameterBlock{3, 0xF0, 2, 9, 2848}}, true},
        {"media F0h of another size", 'D', {0xF0, DriveParameterBlock{3, 0xF0, 2, 9, 5000}}, false},
        {"fixed disk", 'D', {0xF8, DriveParameterBlock{3, 0xF8, 2, 200, 60000}}, false},
        {"RAM disk", 'D', {0xFA, DriveParameterBlock{3, 0xFA, 1, 1, 200}}, false},
        {"substituted for floppy A", 'D', {0xF8, DriveParameterBlock{0, 0xF8, 2, 200, 60000}}, true},
        {"substituted for fixed C", 'E', {0xF9, DriveParameterBlock{2, 0xF9, 2, 3, 1423}}, false},
        {"no such drive", 'D', {0xFF, std::nullopt}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::setDriveDescription(static_cast<uint8_t>(c.letter - 'A'), c.drive);
        EXPECT_EQ(IsFloppyDrive(c.letter), c.floppy);
    }
    // Two letters that name each other end as no floppy.
    platform::setDriveDescription(5, {0xF9, DriveParameterBlock{6, 0xF9, 2, 3, 1423}});
    // Drive 5 is F and names 6, which is G and names 5 again; following the numbers has to stop
    // instead of going round for ever.
    platform::setDriveDescription(6, {0xF9, DriveParameterBlock{5, 0xF9, 2, 3, 1423}});
    EXPECT_FALSE(IsFloppyDrive('F'));
    EXPECT_TRUE(IsFloppyDrive('A'));
    EXPECT_TRUE(IsFloppyDrive('B'));
    EXPECT_FALSE(IsFloppyDrive('C'));
    EXPECT_FALSE(IsFloppyDrive('1'));
    platform::resetDiskInfo();
}

}  // namespace

// A batch file the current directory lacks comes from the program folder,
// else from the share folder; other words are left to PATH.
TEST_F(RunSwappedTest, MissingBatchIsTakenFromTheProgramFolderThenTheShareFolder) {
    // Three folders take part: fax is the current directory, dir the program folder and share the
    // share folder.
    TempProgramDir share, fax;
    ProgramDir = dir->path();
    ShareDir = share.path();
    // Sets the batch locator, without which the two other folders would not be searched.
    InitExecModule();
    ASSERT_EQ(platform::changeDirectory(fax.path()), 0);
    std::remove(dir->file("rec.bat").c_str());
    // The script writes WHO.TXT by plain name, so it lands in the current directory, fax,
    // whichever folder the script came from.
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
        // Clears all three folders, so that a copy from the case before cannot run; with program
        // and share filled, for instance, "program" must win.
        for (const TempProgramDir* d : {&fax, dir, &share}) std::remove(d->file("bitfax.bat").c_str());
        std::remove(fax.file("WHO.TXT").c_str());
        if (c.inFax) batch(fax, "bitfax.bat", "fax");
        if (c.inProgram) batch(*dir, "bitfax.bat", "program");  // copied from DOS in lower case
        if (c.inShare) batch(share, "bitfax.bat", "share");
        // The result is not checked, because in the last case there is no batch file to find;
        // WHO.TXT tells what ran.
        RunSwapped("BITFAX.BAT -FA.$$$ -P1", "DUMMY.SWP");
        std::string who = fax.read("WHO.TXT");
        EXPECT_EQ(who, *c.ran ? std::string(c.ran) + "\n" : "");
    }
    // Only batch files named without a folder are looked for.
    batch(share, "REC.SH", "share");
    // Both files do exist in the share folder, so an absent WHO.TXT shows they were passed over:
    // REC.SH is no batch file, and X.BAT is asked for with a folder in front.
    batch(share, "X.BAT", "share");
    std::remove(fax.file("WHO.TXT").c_str());
    RunSwapped("REC.SH", "DUMMY.SWP");
    RunSwapped("sub/X.BAT", "DUMMY.SWP");
    EXPECT_FALSE(fax.exists("WHO.TXT"));
}
