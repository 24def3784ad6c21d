/*
 * Turns the arguments after "logo" into the printer bytes of one picture and puts them on the
 * given stream. Parse fills a LogoArgs and hands back a usage message or nothing; LogoPrint then
 * writes through a StreamSink, which passes the bytes on to the stream. Nothing reaches the output
 * before the arguments have been accepted.
 */
#include "app/zettutillogo.h"

#include <charconv>

#include "platform/bytesink.h"
#include "print/logoprint.h"

namespace {

// The logo's bytes on a stream (standard output).
class StreamSink final : public platform::ByteSink {
public:
    explicit StreamSink(std::ostream& out) : out_(out) {}
    platform::Status write(std::string_view bytes) override {
        out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return out_ ? platform::Status::ok() : platform::Status::error(101);
    }

private:
    std::ostream& out_;
};

struct LogoArgs {
    std::string file;
    // Mode -1 means not given. Parse refuses it, so the later cast to uint8_t sees 0 to 5 only.
    int mode = -1, x = 100, y = 100;
    bool ibm = false;
};

// The number must fill the whole text: for "1e3" from_chars stops at the "e", end falls short and
// the text is refused. Empty text fails too.
bool ParseNumber(const std::string& text, int lo, int hi, int& v) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && end == text.data() + text.size() && v >= lo && v <= hi;
}

// Empty when the arguments are fine, else the usage error.
std::string Parse(const std::vector<std::string>& args, LogoArgs& a) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& s = args[i];
        if (s == "--ibm") {
            a.ibm = true;
        } else if (s == "--mode" || s == "--x" || s == "--y") {
            // The next argument is taken as the value whatever it starts with, so "--x -5" gives
            // -5 and not an unknown option.
            if (++i >= args.size()) return s + " needs a number";
            bool ok = s == "--mode" ? ParseNumber(args[i], 0, 5, a.mode)
                                    : ParseNumber(args[i], -32768, 32767, s == "--x" ? a.x : a.y);
            if (!ok) return "bad value '" + args[i] + "' for " + s;
        } else if (s.size() > 1 && s[0] == '-') {
            return "unknown option '" + s + "'";
        } else if (!a.file.empty()) {
            return "more than one picture given";
        } else {
            a.file = s;
        }
    }
    if (a.file.empty()) return "logo needs a picture file";
    if (a.mode < 0) return "logo needs --mode 0 to 5";
    return {};
}

}  // namespace

int RunLogoCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    LogoArgs a;
    if (std::string problem = Parse(args, a); !problem.empty()) {
        err << "zettutil: " << problem << " (see zettutil --help)\n";
        return 2;
    }
    StreamSink sink(out);
    const LogoSettings settings{static_cast<uint8_t>(a.mode), static_cast<uint8_t>(a.ibm ? 1 : 0)};
    LogoResult logo = LogoPrint(a.file, static_cast<int16_t>(a.x), static_cast<int16_t>(a.y), settings, sink);
    // The stream may buffer, so a failed write can show up only at the flush.
    if (logo.end == LogoResult::End::WriteFailed || !out.flush()) {
        err << "zettutil: the output cannot be written\n";
        return 2;
    }
    return 0;
}
