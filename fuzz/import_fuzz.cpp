// Fuzz target of zettutil import's reader: the input is the JSON text,
// parsed and checked by ParseCardImport as the command does before it
// writes anything (nothing is written here). Every card it accepts must
// fit its record: strings within their capacity, a valid date, kind 1 to 6.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cardfile/cardimport.h"
#include "util/dates.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ImportedCards parsed = ParseCardImport(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed.problems.empty() && !parsed.cards.empty()) std::abort();
    for (const LetterRecord& r : parsed.cards) {
        if (r.kind < 1 || r.kind > 6) std::abort();
        if (r.date.get() < 0 || r.date.get() > DayNumberOf(31, 12, 3999)) std::abort();
        ForEachStringField(r, [](const char*, const auto& field) {
            if (field.damaged()) std::abort();
        });
    }
    return 0;
}
