#include "app/zettprint.h"

#include <memory>

#include "cardfile/cardreader.h"
#include "config/configcheck.h"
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
    platform::DosFile f(path);
    platform::Status status = f.reset(kConfigRecordSize);
    if (status.isOk()) status = f.read(&ConfigRecord);
    if (f.isOpen()) status.update(f.close());
    // A record that cannot be read whole is checked by its size alone.
    const ConfigFault fault =
        CheckConfiguration(status.isOk() ? &ConfigRecord : nullptr, platform::fileSizeBytes(path));
    if (fault != ConfigFault::None) return ConfigProblemEnglish({fault, {}});
    if (!status.isOk()) return ConfigProblemEnglish({ConfigFault::Unreadable, status});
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
    // As the program reads a card.
    CutDamagedLengths(letter);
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
    const platform::Status opened = OpenPrinter();
    if (!OutputOpen) return "the printer channel cannot be opened (" + IoErrorTextEnglish(opened.code()) + ")";
    // A write that failed (the InitString's, the logo's empty line) ends
    // the letter.
    platform::Status pending = opened;
    bool withText = true;
    if (request.withLogo) {
        if (ConfigRecord.GraphicsMode == kNoGraphics) {
            err << "zettutil: no graphics printer is set up (F8, F2): printed without the logo\n";
        } else {
            withText = LogoPrint(request.logoFile, request.scale, request.scale);
            pending.update(OutputFile.writeLine(""));
        }
    }
    uint16_t error = pending.code();
    if (withText && error == 0) error = WriteLetterText(letter, false);
    const platform::Status closed = ClosePrinter();
    if (error == 0) error = closed.code();
    return error ? "the output cannot be written" : std::string();
}

// The fax file's bytes, written through the same text channel on a port
// that goes to rawOut, and the fax command line on err.
std::string FaxLetter(const LetterRecord& letter, int rawOut, std::ostream& err) {
    platform::setPrinterPortDescriptor(0, rawOut);
    OutputFile.assign("LPT1");
    OutputOpen = OutputFile.rewrite().isOk();
    if (!OutputOpen) return "the output cannot be opened";
    uint16_t error = WriteLetterText(letter, true);
    const platform::Status closed = ClosePrinter();
    if (error == 0) error = closed.code();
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
