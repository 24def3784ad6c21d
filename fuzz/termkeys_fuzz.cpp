// Fuzz target of the terminal input decoder: the input is what the
// terminal sends. It is decoded at once and byte by byte (both give the
// same events and refuse as many characters), and the events go through the machine into the keyboard
// ring and the mouse driver, where the program's handler moves the pointer
// and reads the keys. Mouse cells stay on the 80 x 25 screen.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "fuzzenv.h"
#include "platform/headless.h"
#include "platform/headless.h"
#include "platform/termkeys.h"
#include "tui/keyboard.h"
#include "tui/mouse.h"

namespace {

bool Same(const platform::InputEvent& a, const platform::InputEvent& b) {
    return a.kind == b.kind && a.keyWord == b.keyWord && a.column == b.column && a.row == b.row && a.left == b.left &&
           a.right == b.right && a.shiftState == b.shiftState;
}

bool OnScreen(int column, int row) { return column >= 1 && column <= 80 && row >= 1 && row <= 25; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<platform::InputEvent> whole, single;
    platform::TermKeyDecoder decoder;
    decoder.feed(bytes, whole);
    decoder.expire(whole);
    const int refused = decoder.takeRefused();
    decoder.reset();
    for (char c : bytes) decoder.feed(std::string_view(&c, 1), single);
    decoder.expire(single);
    if (whole.size() != single.size() || decoder.takeRefused() != refused) std::abort();
    for (std::size_t i = 0; i < whole.size(); ++i)
        if (!Same(whole[i], single[i])) std::abort();

    StartFuzzTui();
    auto& machine = static_cast<platform::HeadlessBackend&>(*platform::currentBackend());
    for (const platform::InputEvent& e : whole) {
        if (e.kind == platform::InputEvent::Kind::Key) {
            machine.key(e.keyWord, e.shiftState);
        } else {
            if (!OnScreen(e.column, e.row)) std::abort();
            machine.mouse(e.column, e.row, e.left, e.right, e.shiftState);
        }
    }
    // Every step reaches the machine; the keys are read as the program reads them.
    for (std::size_t rounds = 0; rounds <= 4 * whole.size() + 4; ++rounds) {
        if (KeyWaitingNow()) GetKey();
        MouseClicked = false;
        if (!OnScreen(PointerColumn(), PointerRow())) std::abort();
        if (machine.scriptEmpty() && !KeyWaitingNow()) break;
    }
    return 0;
}
