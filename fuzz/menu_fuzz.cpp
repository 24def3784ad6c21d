// Fuzz target of the menu file: the input is ZETT.PUL. Every menu it can
// name is loaded and run as a pick list on the headless machine with the
// keys that move through it, then left with Esc. A menu with a window of
// its own that ran to its end leaves the screen as it found it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "fuzzenv.h"
#include "platform/headless.h"
#include "platform/keywords.h"
#include "platform/headless.h"
#include "tui/menufile.h"
#include "tui/picklist.h"

namespace {

void Script(platform::HeadlessBackend& m) {
    for (uint16_t k :
         {KeyWord::Down, KeyWord::End, KeyWord::Up, KeyWord::PgUp, KeyWord::PgDn, KeyWord::Home, KeyWord::Down})
        m.key(k);
    m.mouse(40, 12);
    m.key(KeyWord::Esc);
    m.key(KeyWord::Esc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int menus = static_cast<int>(std::min<size_t>(size / kMenuRecordSize, kMaxMenuNumber + 1));
    StartFuzzTui();
    WriteFuzzFile("ZETT.PUL", std::string_view(reinterpret_cast<const char*>(data), size));
    for (int n = -1; n <= menus; ++n) {
        auto& machine = static_cast<platform::HeadlessBackend&>(*platform::currentBackend());
        Script(machine);
        const std::vector<uint8_t> before = ScreenBytes();
        try {
            MenuProblem problem;
            if (!RunMenu(n, problem)) ShowMenuProblem(problem);
        } catch (const platform::ScriptExhausted&) {
            StartFuzzTui();  // a list that kept waiting: start afresh
            continue;
        }
        // A menu with a window of its own closes it; one without draws on
        // the caller's window.
        const size_t header = static_cast<size_t>(n) * kMenuRecordSize;
        if (n >= 0 && header + kMenuRecordSize <= size && data[header + offsetof(MenuHeaderRecord, ownsWindow)] != 0)
            AbortIfScreenChanged(before, "the menu");
    }
    return 0;
}
