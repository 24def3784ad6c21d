// The printer of one letter, a value its output owns. A printed letter
// reaches the printer on two paths:
// - the text channel, opened on the program folder + PortName: a printer
//   port name (LPT1 to LPT3, PRN, see printerports.h) opens a job on that
//   port, any other name is a file the letters are appended to (created
//   when missing). It carries InitString (on an LPT port), the letter text
//   and the form feed.
// - the graphics path for the logos, on the port BiosPrinter. When that is
//   the text channel's port, both are one job and their bytes arrive in the
//   order written; else the port's own job begins with the first logo byte
//   and ends with the letter.
// Both may instead go to one sink the caller gives (zettutil: standard
// output).
#pragma once
#include <string>

#include "config/configfile.h"
#include "platform/bytesink.h"
#include "platform/filesink.h"
#include "platform/printerports.h"
#include "print/logoprint.h"
#include "print/textchannel.h"

// What a printer needs of the user; empty members: nobody to ask.
struct PrinterHooks {
    // A port that takes nothing (printerports.h).
    platform::PortWaitHook portWait;
    // Asked after every logo byte (logoprint.h).
    LogoStopHook stopLogo;
};

// How the letter's print jobs ended: the text channel's port, then the
// graphics port, each -1 when no job was opened on it.
struct PrintJobs {
    struct Job {
        int port = -1;
        platform::PrintJobEnd end;
    };
    Job text, graphics;
};

class LetterPrinter {
public:
    LetterPrinter() = default;
    LetterPrinter(const LetterPrinter&) = delete;
    LetterPrinter& operator=(const LetterPrinter&) = delete;

    // Opens the text channel on folder + PortName and writes InitString
    // unchanged when PortName begins with "LPT". The status of the opening:
    // 5 when the port is not ready, the file's error for a print file. A
    // failed InitString is the text channel's first failure.
    platform::Status open(const ConfigRecordLayout& config, const std::string& folder, PrinterHooks hooks);
    // Text and graphics both go to out, InitString as open writes it.
    void openOn(const ConfigRecordLayout& config, platform::ByteSink& out, PrinterHooks hooks = {});

    // The text channel of the letter (valid after an open).
    TextChannel& text() { return text_; }
    // The graphics path (valid after an open). A graphics port that is not
    // ready, or none (BiosPrinter above 2), fails each write with 5.
    platform::ByteSink& graphics() { return graphics_; }
    // Prints a logo on the graphics path with the settings' GraphicsMode and
    // IbmVariant, asking the hooks' stopLogo (logoprint.h).
    LogoResult printLogo(std::string_view file, int16_t xPercent, int16_t yPercent);

    // Ends both paths: a print file's last bytes are written (their failure
    // is the result), the jobs end (how, in jobs).
    platform::Status close(PrintJobs& jobs);

private:
    // The graphics path: the text channel's port, or BiosPrinter's port
    // opened at the first byte.
    class Graphics final : public platform::ByteSink {
    public:
        explicit Graphics(LetterPrinter& printer) : printer_(printer) {}
        platform::Status write(std::string_view bytes) override;

    private:
        LetterPrinter& printer_;
    };

    void begin(const ConfigRecordLayout& config, PrinterHooks hooks);

    PrinterHooks hooks_;
    LogoSettings logo_;
    int graphicsPortNumber_ = -1;
    platform::PrinterPort textPort_, graphicsPort_;
    platform::FileSink textFile_;
    platform::ByteSink* given_ = nullptr;  // openOn's sink
    Graphics graphics_{*this};
    TextChannel text_;
};
