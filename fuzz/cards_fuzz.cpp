// Fuzz target of the card file: the input holds ZETT.KI3 and ZETT.KE3 (see
// SplitInput). The companion command lists, checks and exports it as it
// lies on disk; then the program opens it as the letter list does, makes
// every line of the list, reads every card whole and by its head, and
// closes it.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/zettutil.h"
#include "cardfile/cardfile.h"
#include "fuzzenv.h"
#include "letter/letterform.h"

namespace {

// Enough cards to reach every kind of damage; more only repeat it.
constexpr int32_t kMaxCards = 64;

int ZettUtil(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    return RunZettUtil(args, out, err);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto [index, records] = SplitInput(data, size);
    StartFuzzMachine();
    WriteFuzzFile("ZETT.KI3", index);
    WriteFuzzFile("ZETT.KE3", records);

    const std::string dir = FuzzDir();
    if (ZettUtil({"list", dir}) != 0) std::abort();
    if (ZettUtil({"export", dir, "--format", "json"}) != 0) std::abort();
    if (ZettUtil({"export", dir, "--format", "csv"}) != 0) std::abort();
    int check = ZettUtil({"check", dir});
    if (check != 0 && check != 1) std::abort();

    (void)OpenCardFile("ZETT", Cards);
    if (Cards->opened) {
        const int32_t n = std::min(EntryCount(*Cards), kMaxCards);
        PString<80> line;
        std::string second;
        for (int32_t i = 1; i <= n; ++i) LetterListLine(static_cast<uint16_t>(i), 5, 75, line, second);
        LetterRecord head{};
        for (int32_t i = 0; i < n; ++i) {
            (void)SeekEntry(*Cards, i);
            (void)ReadEntry(*Cards);
            (void)SeekEntry(*Cards, i);
            (void)ReadEntryHead(*Cards, head);
        }
    }
    (void)CloseCardFile(Cards, true);
    return 0;
}
