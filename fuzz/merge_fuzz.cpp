// Fuzz target of the template merge: the input holds a template and a card
// (see SplitInput; the card is cut or padded with zeros to a whole
// record). The card is merged through the template of its kind twice: for
// the fax file with the default settings, and for the printer with the
// widest margin, block characters replaced and logo graphics on (the bytes
// counted and dropped). The folder holds a small logo, LOGO.PCX, for
// templates that name one; the merge runs with the folder as the working
// directory, which is given back after each input.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "cardfile/letterrecord.h"
#include "config/configfile.h"
#include "fuzzenv.h"
#include "letter/templatemerge.h"
#include "print/printer.h"
#include "print/textchannel.h"

namespace {

// A 9 x 3 monochrome picture, one plane, run-length encoded.
std::string SmallLogo() {
    std::string pcx(128, '\0');
    const uint8_t header[] = {10, 5, 1, 1, 0, 0, 0, 0, 8, 0, 2, 0};
    std::memcpy(pcx.data(), header, sizeof header);
    pcx[65] = 1;  // planes
    pcx[66] = 2;  // bytes per line
    for (int row = 0; row < 3; ++row) pcx += "\xC2\x55";
    return pcx;
}

void Merge(const LetterRecord& card, const ConfigRecordLayout& config, bool toFax) {
    DiscardSink out;
    TextChannel text(out);
    LetterPrinter printer;
    printer.openOn(config, out);
    MergeTemplate(card, config, {FuzzDir(), ""}, text, toFax ? nullptr : &printer);
}

// A logo named without a folder is looked for in the current one: the
// merge runs in the fuzz folder. The working directory is given back
// afterwards, as libFuzzer reads its corpus and writes what it finds by
// paths relative to it (changed for good, the seeds could no longer be
// read and the fuzzer found "no interesting inputs").
class InFuzzFolder {
public:
    InFuzzFolder() : before_(std::filesystem::current_path()) { std::filesystem::current_path(FuzzDir()); }
    ~InFuzzFolder() { std::filesystem::current_path(before_); }
    InFuzzFolder(const InFuzzFolder&) = delete;
    InFuzzFolder& operator=(const InFuzzFolder&) = delete;

private:
    std::filesystem::path before_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto [tpl, cardBytes] = SplitInput(data, size);
    LetterRecord card;
    std::memset(&card, 0, sizeof card);
    if (!cardBytes.empty()) std::memcpy(&card, cardBytes.data(), std::min(cardBytes.size(), sizeof card));

    StartFuzzTui();
    static const bool logoWritten = (WriteFuzzFile("LOGO.PCX", SmallLogo()), true);
    (void)logoWritten;
    InFuzzFolder folder;
    WriteFuzzFile("ZETT" + std::to_string(card.kind) + ".TXT", tpl);

    ConfigRecordLayout config = DefaultConfigRecord();
    Merge(card, config, true);

    config.LeftMargin = 200;
    config.TopLines = 3;
    config.BlockCharMode = 2;
    config.GraphicsMode = 0;
    const std::string sender(50, '\xDB');
    config.SenderCompany = sender;
    config.SenderFax = sender;
    Merge(card, config, false);
    return 0;
}
