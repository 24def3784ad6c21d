// A fixture for tests of the dialog elements (boxes, line editor, pick
// lists, help): a headless backend with the screen, keyboard, mouse and
// catalogue modules started as at program start, the colour table in use,
// the program's ZETT.MSG loaded and the screen filled with a pattern.
#pragma once
#include <string>
#include <vector>

#include "testenv.h"

class TuiTest : public HeadlessTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Starts the modules again on another screen (for example one with
    // more rows).
    void StartTui(const platform::ScreenSetup& setup);

    // The next key word read through GetKey (extended keys whole).
    uint16_t NextKeyWord();
    // The whole screen memory (characters and attributes).
    std::vector<uint8_t> ScreenBytes() const;
    // Open file descriptors of the test process.
    static int OpenFileCount();
};
