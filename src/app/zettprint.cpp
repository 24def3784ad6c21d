#include "app/zettprint.h"

#include "cardfile/cardreader.h"
#include "config/configcheck.h"
#include "config/configfile.h"
#include "letter/outputletter.h"
#include "platform/bytesink.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/printerports.h"
#include "print/printer.h"
#include "runtime/ioerrortext.h"
#include "runtime/programdir.h"

namespace {

constexpr uint8_t kLogoKind = 6;
constexpr uint8_t kNoGraphics = 5;

int Fail(std::ostream& err, const std::string& message) {
    err << "zettutil: " << message << '\n';
    return 2;
}

// The folder's configuration as the program would load its ConfigRecord,
// into the record given; empty when it is fine, else what is wrong with it.
std::string LoadFolderConfiguration(const std::string& folder, ConfigRecordLayout& config) {
    const std::string path = folder + "ZETT.CFG";
    config = DefaultConfigRecord();
    if (!platform::fileExists(path)) return {};
    platform::DosFile f(path);
    platform::Status status = f.reset(kConfigRecordSize);
    if (status.isOk()) status = f.read(&config);
    if (f.isOpen()) status.update(f.close());
    // A record that cannot be read whole is checked by its size alone.
    const ConfigFault fault =
        CheckConfiguration(status.isOk() ? &config : nullptr, platform::fileSizeBytes(path));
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

// The letter's output: the settings, where its template is read from, and
// standard output (or the descriptor given) as its sink; nobody to ask.
struct LetterOutput {
    const ConfigRecordLayout& config;
    ProgramFolders folders;
    platform::DescriptorSink out;
};

// The printed letter: the printer opened on the output, the logo as the
// kind-6 dialog prints it, the letter text and the form feed.
std::string PrintLetter(const LetterOutputRequest& request, const LetterRecord& letter, LetterOutput& o,
                        std::ostream& err) {
    const std::string port = o.config.PortName.str();
    if (platform::printerPortOfPath(port) < 0)
        return "ZETT.CFG sends the letter text to the file " + port + ", not to a printer port";
    LetterPrinter printer;
    printer.openOn(o.config, o.out);
    bool withText = true;
    bool logoFailed = false;
    if (request.withLogo) {
        if (o.config.GraphicsMode == kNoGraphics) {
            err << "zettutil: no graphics printer is set up (F8, F2): printed without the logo\n";
        } else {
            LogoResult logo = PrintTopLogo(printer, request.logoFile, request.scale);
            withText = !logo.stopped();
            logoFailed = logo.end == LogoResult::End::WriteFailed;
            printer.text().line("");
        }
    }
    MergeResult merge;
    if (withText) merge = WriteLetterText(letter, o.config, o.folders, printer.text(), &printer);
    for (const LogoResult& logo : merge.logos) logoFailed = logoFailed || logo.end == LogoResult::End::WriteFailed;
    PrintJobs jobs;
    bool failed = !printer.close(jobs).isOk() || printer.text().failed() || logoFailed;
    return failed ? "the output cannot be written" : std::string();
}

// The fax file's bytes, written to the output, and the fax command line on
// err.
std::string FaxLetter(const LetterRecord& letter, LetterOutput& o, std::ostream& err) {
    TextChannel text(o.out);
    WriteLetterText(letter, o.config, o.folders, text, nullptr);
    if (text.failed()) return "the output cannot be written";
    err << platform::cp437ToUtf8(FaxCommand(letter)) << '\n';
    return {};
}

}  // namespace

int WriteLetterOutput(const LetterOutputRequest& request, int rawOut, std::ostream& err) {
    ConfigRecordLayout config{};
    if (std::string problem = LoadFolderConfiguration(request.folder, config); !problem.empty())
        return Fail(err, problem);
    LetterRecord letter{};
    if (std::string problem = ReadLetter(request.folder, request.position, letter); !problem.empty())
        return Fail(err, problem);
    if (request.withLogo && letter.kind != kLogoKind)
        return Fail(err, "--logo is for a letter of kind 6 (Logo-Brief); letter " + std::to_string(request.position) +
                             " is of kind " + std::to_string(letter.kind));
    LetterOutput o{config, {request.folder, request.shareFolder}, {}};
    if (platform::Status s = o.out.open(rawOut); !s.isOk()) {
        if (request.fax) return Fail(err, "the output cannot be opened");
        if (platform::printerPortOfPath(config.PortName.str()) >= 0)
            return Fail(err, "the printer channel cannot be opened (" + IoErrorTextEnglish(s.code()) + ")");
    }
    std::string problem = request.fax ? FaxLetter(letter, o, err) : PrintLetter(request, letter, o, err);
    return problem.empty() ? 0 : Fail(err, problem);
}
