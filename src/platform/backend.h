// The screen and input services of the platform and the two backends that
// offer them: the terminal (the real program) and headless (tests). The
// screen (platform/display.h) holds the cells the program draws and the
// cursor; input (platform/input.h) holds the events that have arrived; a
// backend shows the one and delivers the other.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// Modifier bits of an input event: either Shift, Ctrl, Alt.
namespace Modifier {
constexpr uint8_t RightShift = 0x01, LeftShift = 0x02, Ctrl = 0x04, Alt = 0x08;
}

// One decoded input event.
struct InputEvent {
    enum class Kind { Key, Mouse };
    Kind kind = Kind::Key;
    // Key: the PC key word (scan code high byte, character low byte).
    uint16_t keyWord = 0;
    // Mouse: 1-based cell, buttons held after the event.
    int column = 1, row = 1;
    bool left = false, right = false;
    // Modifiers held with the key or mouse event (Modifier bits).
    uint8_t shiftState = 0;
};

// What the screen should show.
struct ScreenView {
    const uint8_t* cells;  // character/attribute pairs, row by row
    int columns, rows;
    int cursorColumn, cursorRow;  // 0-based
    enum class Cursor { Hidden, Normal, Block } cursor;
};

class Backend {
public:
    virtual ~Backend() = default;
    // Shows the screen; only changed cells need to be drawn.
    virtual void present(const ScreenView& view) = 0;
    // Appends the input that has arrived to events, waiting up to timeoutMs
    // when none has (0 = do not wait).
    virtual void poll(std::vector<InputEvent>& events, int timeoutMs) = 0;
    virtual void bell() = 0;
    // Gives the terminal back in its normal state (at exit and before a
    // child program runs) and takes it again afterwards.
    virtual void suspend() = 0;
    virtual void resume() = 0;
};

// The screen a backend offers.
struct ScreenSetup {
    int columns = 80, rows = 25;
    // A display without colours: the program then draws with its
    // monochrome colour table.
    bool monochrome = false;
    // The backend delivers mouse events.
    bool mouse = true;
};

// Installs the backend for the rest of the run (or until the next call):
// a blank screen of the given size with the normal cursor at the top left,
// and no input waiting.
void startBackend(std::unique_ptr<Backend> backend, const ScreenSetup& setup);
// The backend in use; null before startBackend.
Backend* currentBackend();

}  // namespace platform
