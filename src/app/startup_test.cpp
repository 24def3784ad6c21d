/*
 * Runs start-up, the letter list and shut-down against a scripted headless machine, with a
 * temporary folder as the program folder. Keys, clicks and actions are queued before the call
 * under test, because RunProgram and ShutDown come back only once the script has carried them to
 * their end. An action samples the screen while the program is still up; what is left on the
 * screen, in the folder and in the script is checked afterwards. The tests of an unusable
 * configuration expect the process to end, so they run as death tests. The catalogue file check at
 * the end needs no screen and uses plain temporary folders.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "config/configfile.h"
#include "platform/atomicfile.h"
#include "platform/keywords.h"
#include "runtime/programdir.h"
#include "platform/exitchain.h"
#include "testenv.h"
#include "tui/keyboard.h"
#include "tui/mouse.h"
#include "tui/screen.h"

using platform::screenAttr;
using platform::screenRow;

class StartupTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        dir->install("ZETT.MSG");
        // ZETT.CFG is then read and written in the temporary folder, where the tests look at it.
        OverrideProgramDir(dir->path());
    }
    void TearDown() override {
        OverrideProgramDir("");
        HeadlessTest::TearDown();
    }
};

TEST_F(StartupTest, DesktopThenF10EndsWithConfigurationWritten) {
    std::string title, row2, row24, row25;
    uint8_t titleAttr = 0, greyAttr = 0, lastAttr = 0;
    // Queued ahead of F10, so the rows are copied while the list stands on the desktop. After
    // RunProgram they would be blank, since ShutDown clears the screen.
    machine->action([&] {
        title = screenRow(1);
        row2 = screenRow(2);
        row24 = screenRow(24);
        row25 = screenRow(25);
        titleAttr = screenAttr(1, 1);
        greyAttr = screenAttr(40, 2);
        lastAttr = screenAttr(80, 24);
    });
    machine->key(KeyWord::F10);
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(title, kTitleLine);
    EXPECT_EQ(title.substr(0, 14), " Zettelfix 3.0");
    EXPECT_EQ(row2, std::string(80, ' '));
    EXPECT_EQ(row24, std::string(80, ' '));
    // The letter list on the desktop: its key line on the last row.
    EXPECT_EQ(row25.substr(0, 9), " F1 Hilfe");
    EXPECT_EQ(titleAttr, 0x1F);        // white text on the blue base background
    EXPECT_EQ(greyAttr & 0xF0, 0x70);  // light grey background
    EXPECT_EQ(lastAttr & 0xF0, 0x70);
    // SetUp installs no ZETT.CFG, so the file found here was written by the run itself and must
    // equal the default record byte for byte.
    EXPECT_EQ(dir->read("ZETT.CFG"), [] {
        ConfigRecordLayout r = DefaultConfigRecord();
        return std::string(reinterpret_cast<char*>(&r), sizeof r);
    }());
    // Shut-down cleared the screen and left the normal cursor.
    EXPECT_EQ(screenRow(1), std::string(80, ' '));
    // DrawDesktop set shape 0 for the run; ShutDown sets 1 again.
    EXPECT_EQ(CursorShape(), 1);
    EXPECT_FALSE(PointerVisible);
}

TEST_F(StartupTest, CtrlCAndOtherKeysDoNotEndTheDesktop) {
    machine->key(KeyWord::CtrlC);
    machine->key(0x1E61);
    machine->click(10, 10);
    machine->key(KeyWord::F10);
    EXPECT_EQ(RunProgram(), 0);
    // Had one of the earlier entries ended the run, the later ones would still be in the script.
    EXPECT_TRUE(machine->scriptEmpty());
}

TEST_F(StartupTest, ExitHandlersTakeTheMouseDownOnAnyEnd) {
    machine->key(KeyWord::Esc);
    StartUp();
    EXPECT_TRUE(MouseEnabled);
    platform::runExitChain();  // as on SIGTERM: the chain runs in reverse order
    EXPECT_FALSE(PointerVisible);
    // StartUp saved the handler it found, here none, and ProgramExitHandler puts that one back
    // after taking the mouse down.
    EXPECT_EQ(platform::exitHandler(), nullptr);
}

// A ZETT.CFG that cannot be used stops the start with one line on the
// console (UTF-8) and exit code 2, before any window exists.
TEST_F(StartupTest, AnUnusableConfigurationStopsTheStartWithOneLineAndCodeTwo) {
    // EXPECT_EXIT matches its pattern against standard error only, so the child sends its standard
    // output there too. The flush comes first so that text already buffered does not land in the
    // matched output.
    auto startWithConsoleOnStderr = [] {
        std::fflush(stdout);
        dup2(STDERR_FILENO, STDOUT_FILENO);
        StartUp();
    };
    // A directory of that name exists but cannot be read as a file, whatever rights the user
    // running the test has.
    ASSERT_EQ(mkdir(dir->file("ZETT.CFG").c_str(), 0755), 0);
    EXPECT_EXIT(startWithConsoleOnStderr(), ::testing::ExitedWithCode(2),
                "^Die Konfigurationsdatei ZETT.CFG kann nicht gelesen werden: Dateizugriff verweigert!\r?\n$");
    rmdir(dir->file("ZETT.CFG").c_str());

    // The directory is gone, so the start finds no ZETT.CFG and has to write one. The hook makes
    // the step named write fail with ENOSPC and lets the others pass with 0.
    platform::setDurableStepHook([](const char* step) { return std::strcmp(step, "write") == 0 ? ENOSPC : 0; });
    EXPECT_EXIT(startWithConsoleOnStderr(), ::testing::ExitedWithCode(2),
                "^Die Konfigurationsdatei ZETT.CFG kann nicht geschrieben werden: Schreibfehler, der "
                "Datentr\xC3\xA4ger ist voll!\r?\n$");
    // The hook is set for the whole process and would make later writes fail as well.
    platform::setDurableStepHook(nullptr);

    ConfigRecordLayout r = DefaultConfigRecord();
    const std::string bytes(reinterpret_cast<const char*>(&r), sizeof r);
    // One byte more than the record is enough to be refused for its size.
    dir->write("ZETT.CFG", bytes + "z");
    EXPECT_EXIT(startWithConsoleOnStderr(), ::testing::ExitedWithCode(2),
                "^Fehlerhafte Konfigurationsdatei! Falsche Gr\xC3\xB6\xC3\x9F"
                "e!\r?\n$");
    std::string wrongVersion = bytes;
    wrongVersion[116] = 4;
    dir->write("ZETT.CFG", wrongVersion);
    EXPECT_EXIT(startWithConsoleOnStderr(), ::testing::ExitedWithCode(2),
                "^Falsche Versionsnummer der Konfigurationsdatei!\r?\n$");
    // A refused file stays as it was; the start does not replace it with the defaults.
    EXPECT_EQ(dir->read("ZETT.CFG"), wrongVersion);
}

TEST_F(StartupTest, ASaveErrorAtTheEndShowsABoxAndTheRunStillEnds) {
    StartUp();
    // StartUp has left a ZETT.CFG behind; removing it now makes the save in ShutDown fail.
    ASSERT_EQ(std::remove(dir->file("ZETT.CFG").c_str()), 0);
    std::string boxRow;
    // The action runs while the error box waits for its key, and the Enter after it closes the
    // box.
    machine->action([&] { boxRow = screenRow(12); });
    machine->key(KeyWord::Enter);
    ShutDown();
    EXPECT_NE(boxRow.find("Fehler beim Schreiben der Zettelfix Konfigurationsdatei!"), std::string::npos) << boxRow;
    EXPECT_EQ(boxRow.find("<Taste>"), std::string::npos);
    EXPECT_TRUE(machine->scriptEmpty());
    EXPECT_FALSE(dir->exists("ZETT.CFG"));          // the save does not create a missing file
    EXPECT_EQ(screenRow(1), std::string(80, ' '));  // and shut-down went on
}

// Covers both folders in turn; lower shows that the name is found whatever its case, and none that
// the message names both places.
TEST(CatalogueFileTest, FoundInProgramFolderOrShareFolderElseOneLine) {
    struct Case {
        const char* where;  // "program", "share", "lower" (zett.msg in the program folder) or "none"
        int code;
    };
    for (const Case& c : {Case{"program", 0}, Case{"share", 0}, Case{"lower", 0}, Case{"none", 2}}) {
        TempProgramDir folder, shared;
        const std::string w = c.where;
        if (w == "program") folder.write("ZETT.MSG", "1>x\r\n");
        if (w == "lower") folder.write("zett.msg", "1>x\r\n");
        if (w == "share") shared.write("ZETT.MSG", "1>x\r\n");
        std::ostringstream err;
        EXPECT_EQ(CheckCatalogueFile(folder.path(), shared.path(), err), c.code) << w;
        if (c.code == 0) {
            EXPECT_EQ(err.str(), "") << w;
        } else {
            EXPECT_EQ(err.str(), "zett: Die Datei ZETT.MSG fehlt: gesucht in " + folder.path() + " und in " +
                                     shared.path() + ".\n");
        }
    }
}
