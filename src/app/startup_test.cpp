#include "app/startup.h"

#include <gtest/gtest.h>

#include <sstream>

#include "config/configfile.h"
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
    EXPECT_EQ(dir->read("ZETT.CFG"), [] {
        ConfigRecordLayout r = DefaultConfigRecord();
        return std::string(reinterpret_cast<char*>(&r), sizeof r);
    }());
    // Shut-down cleared the screen and left the normal cursor.
    EXPECT_EQ(screenRow(1), std::string(80, ' '));
    EXPECT_EQ(CursorShape(), 1);
    EXPECT_FALSE(PointerVisible);
}

TEST_F(StartupTest, CtrlCAndOtherKeysDoNotEndTheDesktop) {
    machine->key(KeyWord::CtrlC);
    machine->key(0x1E61);
    machine->click(10, 10);
    machine->key(KeyWord::F10);
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_TRUE(machine->scriptEmpty());
}

TEST_F(StartupTest, ExitHandlersTakeTheMouseDownOnAnyEnd) {
    machine->key(KeyWord::Esc);
    StartUp();
    EXPECT_TRUE(MouseEnabled);
    platform::runExitChain();  // as on SIGTERM: the chain runs in reverse order
    EXPECT_FALSE(PointerVisible);
    EXPECT_EQ(platform::exitHandler(), nullptr);
}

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
