// Fuzz target of zettutil import's reader: the input is the JSON text,
// read and checked by ReadCardImport as the command reads it, with and
// without --transliterate (nothing is written here). Every card it hands
// on must fit its record: strings within their capacity and of characters
// the form can write, a valid date, kind 1 to 6, no more than 70 lines;
// no card is handed on after a fault, and a reading that reports no fault
// read the whole input.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "cardfile/cardimport.h"
#include "util/dates.h"

namespace {

void CheckCard(const LetterRecord& r) {
    if (r.kind < 1 || r.kind > 6) std::abort();
    if (r.date.get() < 0 || r.date.get() > DayNumberOf(31, 12, 3999)) std::abort();
    if (r.lines[kImportLines].len != 0) std::abort();
    ForEachStringField(r, [](const char*, const auto& field) {
        if (field.damaged()) std::abort();
        for (char c : field.str())
            if (static_cast<uint8_t>(c) < 0x20) std::abort();
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (bool transliterate : {false, true}) {
        std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
        bool faultSeen = false;
        int64_t handed = 0;
        CardImportRead read = ReadCardImport(
            in, CardImportRules{transliterate},
            [&](const LetterRecord& r) {
                if (faultSeen) std::abort();
                CheckCard(r);
                ++handed;
                return true;
            },
            [&](const std::string&) { faultSeen = true; });
        if (read.faulty != faultSeen && !read.tooLarge) std::abort();
        if (read.whole() && handed != read.cards) std::abort();
        if (!faultSeen && !read.tooLarge && !read.wellFormed) std::abort();
    }
    return 0;
}
