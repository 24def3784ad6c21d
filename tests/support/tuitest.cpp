/*
 * Builds the dialog test fixture on top of HeadlessTest: SetUp installs the catalogue first, since
 * StartTui loads it, then StartTui starts the modules and paints the screen.
 */
#include "tuitest.h"

#include <cstring>
#include <filesystem>

#include "runtime/catalogue.h"
#include "platform/headless.h"
#include "tui/keyboard.h"
#include "tui/lineeditor.h"
#include "tui/mouse.h"
#include "tui/picklist.h"
#include "tui/screen.h"

void TuiTest::SetUp() {
    HeadlessTest::SetUp();
    dir->install("ZETT.MSG");
    StartTui(platform::ScreenSetup{});
}

void TuiTest::StartTui(const platform::ScreenSetup& setup) {
    restart(setup);
    StartDialogModules();
    // A pattern, so that a cell a window fails to restore shows.
    uint8_t* screen = platform::screenCells();
    for (std::size_t i = 0; i < platform::screenCellBytes(); i += 2) {
        // Letters repeat after 26 cells and attributes after 3, so a pair returns after 78; on 80
        // columns vertical neighbours differ.
        screen[i] = static_cast<uint8_t>('a' + (i / 2) % 26);
        screen[i + 1] = static_cast<uint8_t>(0x17 + (i / 2) % 3);
    }
}

void TuiTest::TearDown() {
    ResetProgramState();
    HeadlessTest::TearDown();
}

uint16_t TuiTest::NextKeyWord() {
    uint8_t c = GetKey();
    // An extended key arrives as 0 and then its code: 0, 3Bh gives 3B00h.
    return c ? c : static_cast<uint16_t>(GetKey() << 8);
}

std::vector<uint8_t> TuiTest::ScreenBytes() const {
    const uint8_t* s = platform::screenCells();
    return std::vector<uint8_t>(s, s + platform::screenCellBytes());
}

int TuiTest::OpenFileCount() {
    int n = 0;
    // Includes the descriptor the iteration itself opens, so compare two counts.
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}
