#include "print/printer.h"

#include "config/configfile.h"
#include "platform/printerports.h"
#include "print/printerwait.h"
#include "runtime/programdir.h"
#include "tui/keyboard.h"

platform::TextFile OutputFile;
bool OutputOpen = false;
bool PrintAborted = false;

namespace {

constexpr uint8_t kEsc = 27;

}  // namespace

platform::Status OpenPrinter() {
    // An open channel is closed first; its error no longer concerns anyone.
    if (OutputFile.isOpen()) (void)OutputFile.close();
    OutputOpen = false;
    // A port that takes nothing is waited for with the keyboard watched.
    platform::setPortWaitHook(WaitForPort);
    const std::string port = ConfigRecord.PortName.str();
    OutputFile.assign(ProgramDir + port);
    platform::Status status = OutputFile.append();
    if (status.code() == 2) status = OutputFile.rewrite();
    if (!status.isOk()) return status;
    OutputOpen = true;
    // A write error is returned for the letter output to find.
    if (port.compare(0, 3, "LPT") == 0) return OutputFile.write(ConfigRecord.InitString.str());
    return status;
}

platform::Status ClosePrinter() {
    OutputOpen = false;
    platform::Status status = OutputFile.close();
    // Logo bytes sent to the BIOS port while the text went elsewhere (a
    // file PortName) form a job of their own: it ends with the letter.
    platform::endPrintJob(ConfigRecord.BiosPrinter);
    return status;
}

void PrinterByte(uint8_t b) {
    if (PrintAborted) return;
    for (;;) {
        uint8_t status = platform::printerService(ConfigRecord.BiosPrinter, b);
        bool timedOut = (status & platform::PrinterStatus::TimeOut) != 0;
        // While bytes flow, only a key already typed is looked at; while the
        // printer times out, waiting for a key is the pause before the next try.
        if (timedOut ? KeyWaiting() : KeyWaitingNow()) {
            if (GetKey() == kEsc) PrintAborted = true;
        }
        if (!timedOut || PrintAborted) return;
    }
}

void PrinterBytes(std::string_view bytes) {
    for (char c : bytes.substr(0, 255)) PrinterByte(static_cast<uint8_t>(c));
}

void ResetPrinter() {
    if (OutputFile.isOpen()) (void)OutputFile.close();
    OutputOpen = false;
    PrintAborted = false;
}
