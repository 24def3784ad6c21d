#include "cardfile/cardfile.h"
#include "letter/letterform.h"
#include "util/dates.h"

namespace {

constexpr std::size_t kMaxListLine = 78;

}  // namespace

void LetterListLine(uint16_t index, uint8_t left, uint8_t right, PString<80>& line, std::string& second) {
    second.clear();
    std::size_t width = right > left + 1 ? static_cast<std::size_t>(right - left - 1) : 0;
    std::string text;
    bool isCard = Cards && index >= 1 && index <= EntryCount(*Cards);
    if (isCard) {
        // A failed read leaves the record buffer as it was; the line shows
        // it, as the list has nothing better to show.
        if (SeekEntry(*Cards, index - 1).isOk()) (void)ReadEntry(*Cards);
        // Appended piece by piece: GCC 12 misreads a literal joined to or
        // assigned to a string (-Wrestrict) once the reads above are inlined.
        text.push_back(' ');
        text += FormatDate("DD.mm.YYYY", Cards->record.date.get());
        text += "  ";
        text += Cards->record.recipient.str();
    }
    if (text.size() < width) text.append(width - text.size(), ' ');
    if (isCard && text.size() > kMaxListLine) text.resize(kMaxListLine);
    line = text;
}
