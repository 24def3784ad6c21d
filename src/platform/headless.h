// The headless backend for tests: the screen is plain memory, keys and
// mouse events come from a script. When the program waits for input and
// the script has run dry, ScriptExhausted is thrown, so that no test can
// hang on a read.
#pragma once
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/backend.h"
#include "platform/display.h"

namespace platform {

struct ScriptExhausted : std::runtime_error {
    ScriptExhausted() : std::runtime_error("input script ran dry while the program waited for input") {}
};

class HeadlessBackend : public Backend {
public:
    void present(const ScreenView&) override { ++presents; }
    void poll(std::vector<InputEvent>& events, int timeoutMs) override;
    void bell() override { ++bells; }
    void suspend() override { ++suspends; }
    void resume() override { ++resumes; }

    // Script steps, delivered one per wait of the program.
    void key(uint16_t keyWord, uint8_t shift = 0);
    void mouse(int column, int row, bool left = false, bool right = false, uint8_t shift = 0);
    // A left click at a cell: press and release there.
    void click(int column, int row, uint8_t shift = 0);
    void rightClick(int column, int row);
    // Runs f when the program reaches this step of the script (for example
    // to look at the screen while a box waits).
    void action(std::function<void()> f);
    bool scriptEmpty() const { return script_.empty(); }

    int bells = 0, presents = 0, suspends = 0, resumes = 0;

private:
    std::deque<std::function<void(std::vector<InputEvent>&)>> script_;
};

// Installs a headless backend with a screen of the given setup and returns
// it (owned by the platform).
HeadlessBackend& startHeadless(const ScreenSetup& setup = ScreenSetup{});

// Test helpers on the current screen cells (1-based cells).
std::string screenRow(int row);  // the characters of a row
std::string screenText(int column, int row, int length);
uint8_t screenChar(int column, int row);
uint8_t screenAttr(int column, int row);

}  // namespace platform
