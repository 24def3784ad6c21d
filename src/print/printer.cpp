/*
 * Routes the bytes of one letter. open gives the text channel a port or an appended file, openOn a
 * sink of the caller; both start with begin, which ends whatever was still open. Graphics::write
 * picks its target anew at each call, so logo bytes join the text job when both use one port.
 */
#include "print/printer.h"

namespace {

bool IsLptName(const std::string& portName) { return portName.compare(0, 3, "LPT") == 0; }

}  // namespace

void LetterPrinter::begin(const ConfigRecordLayout& config, PrinterHooks hooks) {
    // A printer may be opened again without a close: the earlier jobs and file end here, and how
    // they ended is dropped.
    PrintJobs earlier;
    (void)close(earlier);
    hooks_ = std::move(hooks);
    logo_ = {config.GraphicsMode, config.IbmVariant};
    graphicsPortNumber_ = config.BiosPrinter;
    text_ = TextChannel();
}

platform::Status LetterPrinter::open(const ConfigRecordLayout& config, const std::string& folder, PrinterHooks hooks) {
    begin(config, std::move(hooks));
    const std::string portName = config.PortName.str();
    const std::string path = folder + portName;
    const int port = platform::printerPortOfPath(path);
    platform::Status opened = port >= 0 ? textPort_.open(port, hooks_.portWait) : textFile_.openAppend(path);
    if (!opened.isOk()) return opened;
    if (port >= 0) text_.attach(textPort_);
    else text_.attach(textFile_);
    if (IsLptName(portName)) text_.write(config.InitString.str());
    return opened;
}

void LetterPrinter::openOn(const ConfigRecordLayout& config, platform::ByteSink& out, PrinterHooks hooks) {
    begin(config, std::move(hooks));
    given_ = &out;
    text_.attach(out);
    if (IsLptName(config.PortName.str())) text_.write(config.InitString.str());
}

platform::Status LetterPrinter::Graphics::write(std::string_view bytes) {
    LetterPrinter& p = printer_;
    if (p.given_) return p.given_->write(bytes);
    // With PortName LPT1 and BiosPrinter 0 both are port 0, and a second job would tear text and
    // logo apart. With LPT2 and 0 the logo opens port 0 for itself.
    if (p.textPort_.isOpen() && p.textPort_.port() == p.graphicsPortNumber_) return p.textPort_.write(bytes);
    if (!p.graphicsPort_.isOpen())
        if (platform::Status s = p.graphicsPort_.open(p.graphicsPortNumber_, p.hooks_.portWait); !s.isOk()) return s;
    return p.graphicsPort_.write(bytes);
}

LogoResult LetterPrinter::printLogo(std::string_view file, int16_t xPercent, int16_t yPercent) {
    return LogoPrint(file, xPercent, yPercent, logo_, graphics_, hooks_.stopLogo);
}

platform::Status LetterPrinter::close(PrintJobs& jobs) {
    platform::Status closed;
    if (textFile_.isOpen()) closed = textFile_.close();
    jobs.text.port = textPort_.port();
    jobs.text.end = textPort_.close();
    jobs.graphics.port = graphicsPort_.port();
    jobs.graphics.end = graphicsPort_.close();
    // The sink is the caller's, so it is let go and not closed.
    given_ = nullptr;
    return closed;
}
