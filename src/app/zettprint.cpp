#include "app/zettprint.h"

#include <memory>

#include "cardfile/cardreader.h"
#include "config/configfile.h"
#include "letter/outputletter.h"
#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/printerports.h"
#include "print/logoprint.h"
#include "print/printer.h"
#include "runtime/catalogue.h"
#include "runtime/ioerrortext.h"
#include "runtime/lastioresult.h"
#include "runtime/programdir.h"
#include "tui/screen.h"

namespace {

constexpr uint8_t kLogoKind = 6;
constexpr uint8_t kNoGraphics = 5;

// No screen and nobody at the keyboard: a box that the output code shows
// (a LOGO placeholder in a fax, an unreadable logo) is closed at once by
// an Esc, and a wait for the printer is ended by it.
class UnattendedBackend : public platform::Backend {
public:
    void present(const platform::ScreenView&) override {}
    void poll(std::vector<platform::InputEvent>& events, int timeoutMs) override {
        if (timeoutMs == 0) return;
        platform::InputEvent esc;
        esc.keyWord = 0x011B;
        events.push_back(esc);
    }
    void bell() override {}
    void suspend() override {}
    void resume() override {}
};

void StartUnattendedMachine() {
    platform::ScreenSetup setup;
    setup.mouse = false;
    platform::startBackend(std::make_unique<UnattendedBackend>(), setup);
    ResetScreen();
    LoadCatalogue("ZETT");
}

int Fail(std::ostream& err, const std::string& message) {
    err << "zettutil: " << message << '\n';
    return 2;
}

// The folder's configuration as the program would load it; empty when it
// is fine, else what is wrong with it.
std::string LoadFolderConfiguration(const std::string& folder) {
    const std::string path = folder + "ZETT.CFG";
    ConfigRecord = DefaultConfigRecord();
    if (!platform::fileExists(path)) return {};
    if (platform::fileSizeBytes(path) != static_cast<int64_t>(kConfigRecordSize))
        return "ZETT.CFG has the wrong size (zett would stop on it)";
    platform::DosFile f(path);
    f.reset(kConfigRecordSize);
    f.read(&ConfigRecord);
    f.close();
    if (uint16_t r = platform::ioResult()) return "ZETT.CFG cannot be read (" + IoErrorTextEnglish(r) + ")";
    if (ConfigRecord.ConfigVersion != 3) return "ZETT.CFG has the wrong version number (zett would stop on it)";
    return {};
}

std::string ReadLetter(const std::string& folder, int32_t position, LetterRecord& letter) {
    CardReader reader;
    if (uint16_t r = reader.open(folder)) return "the card file cannot be read (" + IoErrorTextEnglish(r) + ")";
    const auto& entries = reader.entries();
    if (position < 1 || position > static_cast<int64_t>(entries.size()))
        return "there is no letter " + std::to_string(position) + " (the list has " + std::to_string(entries.size()) +
               ")";
    if (!reader.readRecord(entries[position - 1].recordNumber.get(), letter))
        return "letter " + std::to_string(position) + " cannot be read";
    // As the program reads a card: lengths above a field's capacity are cut to it.
    ForEachStringField(letter, [](const char*, auto& field) {
        if (field.damaged()) field.len = static_cast<uint8_t>(field.capacity);
    });
    return {};
}

// The printed letter: OpenPrinter, the logo as the kind-6 dialog prints it,
// the letter text and the form feed, ClosePrinter.
std::string PrintLetter(const LetterOutputRequest& request, const LetterRecord& letter, int rawOut, std::ostream& err) {
    const std::string port = ConfigRecord.PortName.str();
    const int textPort = platform::printerPortOfPath(port);
    if (textPort < 0) return "ZETT.CFG sends the letter text to the file " + port + ", not to a printer port";
    platform::setPrinterPortDescriptor(textPort, rawOut);
    platform::setPrinterPortDescriptor(ConfigRecord.BiosPrinter, rawOut);
    OpenPrinter();
    if (!OutputOpen) return "the printer channel cannot be opened (" + IoErrorTextEnglish(LastIoResult) + ")";
    bool withText = true;
    if (request.withLogo) {
        if (ConfigRecord.GraphicsMode == kNoGraphics) {
            err << "zettutil: no graphics printer is set up (F8, F2): printed without the logo\n";
        } else {
            withText = LogoPrint(request.logoFile, request.scale, request.scale);
            OutputFile.writeLine("");
        }
    }
    uint16_t error = withText ? WriteLetterText(letter, false) : platform::ioResult();
    ClosePrinter();
    if (error == 0) error = LastIoResult;
    return error ? "the output cannot be written" : std::string();
}

// The fax file's bytes, written through the same text channel on a port
// that goes to rawOut, and the fax command line on err.
std::string FaxLetter(const LetterRecord& letter, int rawOut, std::ostream& err) {
    platform::setPrinterPortDescriptor(0, rawOut);
    OutputFile.assign("LPT1");
    OutputFile.rewrite();
    OutputOpen = (LastIoResult = platform::ioResult()) == 0;
    if (!OutputOpen) return "the output cannot be opened";
    uint16_t error = WriteLetterText(letter, true);
    ClosePrinter();
    if (error == 0) error = LastIoResult;
    if (error) return "the output cannot be written";
    err << platform::cp437ToUtf8(FaxCommand(letter)) << '\n';
    return {};
}

}  // namespace

int WriteLetterOutput(const LetterOutputRequest& request, int rawOut, std::ostream& err) {
    ProgramDir = request.folder;
    ShareDir = request.shareFolder;
    if (std::string problem = LoadFolderConfiguration(request.folder); !problem.empty()) return Fail(err, problem);
    LetterRecord letter{};
    if (std::string problem = ReadLetter(request.folder, request.position, letter); !problem.empty())
        return Fail(err, problem);
    if (request.withLogo && letter.kind != kLogoKind)
        return Fail(err, "--logo is for a letter of kind 6 (Logo-Brief); letter " + std::to_string(request.position) +
                             " is of kind " + std::to_string(letter.kind));
    StartUnattendedMachine();
    std::string problem = request.fax ? FaxLetter(letter, rawOut, err) : PrintLetter(request, letter, rawOut, err);
    platform::endAllPrintJobs();
    return problem.empty() ? 0 : Fail(err, problem);
}
