// Fuzz target of the help files: the input holds ZETT.HIN and ZETT.HLP
// (see SplitInput). The first topics are shown on the headless machine,
// paged and scrolled through to the end and back, and left with Esc; the
// viewer leaves the screen as it found it.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzzenv.h"
#include "platform/headless.h"
#include "platform/keywords.h"
#include "platform/headless.h"
#include "tui/help.h"
#include "tui/helpfile.h"

namespace {

void Script(platform::HeadlessBackend& m) {
    for (int i = 0; i < 6; ++i) m.key(KeyWord::PgDn);
    for (uint16_t k : {KeyWord::Down, KeyWord::Down, KeyWord::Up, KeyWord::PgUp, KeyWord::PgUp, KeyWord::Up}) m.key(k);
    m.click(60, 20);
    m.key(KeyWord::Esc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto [index, texts] = SplitInput(data, size);
    StartFuzzTui();
    WriteFuzzFile("ZETT.HIN", index);
    WriteFuzzFile("ZETT.HLP", texts);
    const int topics = static_cast<int>(std::min<size_t>(index.size() / sizeof(HelpIndexRecord) + 1, 6));
    for (int32_t topic = -1; topic <= topics; ++topic) {
        auto& machine = static_cast<platform::HeadlessBackend&>(*platform::currentBackend());
        Script(machine);
        const std::vector<uint8_t> before = ScreenBytes();
        try {
            ShowHelp(topic);
        } catch (const platform::ScriptExhausted&) {
            StartFuzzTui();
            continue;
        }
        AbortIfScreenChanged(before, "the help viewer");
        StartFuzzTui();  // the keys the viewer left unread go
    }
    return 0;
}
