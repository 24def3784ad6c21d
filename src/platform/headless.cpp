/*
 * Plays a queue of script steps in place of a user. The key, mouse and action calls append steps,
 * and each poll that may wait takes one step from the front and lets it add its events. The screen
 * helpers read the current cells directly, so a test can check what was drawn without going
 * through present.
 */
#include "platform/headless.h"

#include "platform/display.h"

namespace platform {

void HeadlessBackend::poll(std::vector<InputEvent>& events, int timeoutMs) {
    // A look without waiting uses up no step, so the script advances only when the program really
    // waits.
    if (timeoutMs == 0) return;
    if (script_.empty()) throw ScriptExhausted();
    // The step leaves the queue before it runs, so an action may itself append further steps.
    auto step = std::move(script_.front());
    script_.pop_front();
    step(events);
}

void HeadlessBackend::key(uint16_t keyWord, uint8_t shift) {
    script_.push_back([keyWord, shift](std::vector<InputEvent>& ev) {
        InputEvent e;
        e.kind = InputEvent::Kind::Key;
        e.keyWord = keyWord;
        e.shiftState = shift;
        ev.push_back(e);
    });
}

void HeadlessBackend::mouse(int column, int row, bool left, bool right, uint8_t shift) {
    script_.push_back([=](std::vector<InputEvent>& ev) {
        InputEvent e;
        e.kind = InputEvent::Kind::Mouse;
        e.column = column;
        e.row = row;
        e.left = left;
        e.right = right;
        e.shiftState = shift;
        ev.push_back(e);
    });
}

void HeadlessBackend::click(int column, int row, uint8_t shift) {
    // Move, press and release are three steps, so a click takes three waits of the program.
    mouse(column, row, false, false, shift);
    mouse(column, row, true, false, shift);
    mouse(column, row, false, false, shift);
}

void HeadlessBackend::rightClick(int column, int row) {
    mouse(column, row, false, true);
    mouse(column, row, false, false);
}

void HeadlessBackend::action(std::function<void()> f) {
    // An action adds no event, so the wait in which it runs ends without input.
    script_.push_back([f = std::move(f)](std::vector<InputEvent>&) { f(); });
}

HeadlessBackend& startHeadless(const ScreenSetup& setup) {
    auto backend = std::make_unique<HeadlessBackend>();
    // Taken before the pointer is moved away; it stays valid as long as the platform keeps the
    // backend.
    HeadlessBackend& ref = *backend;
    startBackend(std::move(backend), setup);
    return ref;
}

namespace {
// Two bytes per cell, row by row: column 3 of row 2 on an 80-column screen starts at byte (80 + 2)
// * 2 = 164. Nothing checks the range.
const uint8_t* cellAt(int column, int row) { return screenCells() + ((row - 1) * screenColumns() + (column - 1)) * 2; }
}  // namespace

std::string screenText(int column, int row, int length) {
    std::string s;
    for (int i = 0; i < length; ++i) s += static_cast<char>(cellAt(column + i, row)[0]);
    return s;
}

std::string screenRow(int row) { return screenText(1, row, screenColumns()); }
uint8_t screenChar(int column, int row) { return cellAt(column, row)[0]; }
uint8_t screenAttr(int column, int row) { return cellAt(column, row)[1]; }

}  // namespace platform
