/*
 * Draws a printer stream as PDF, PNG, PBM or pictures in the terminal. RenderStream parses the
 * arguments, has StreamFile provide a stream that can be read repeatedly, and passes it to Render.
 * There a first reading in CheckStream settles the printer family, counts the pages and may refuse
 * the stream; only a later reading draws, so a refused stream leaves the output untouched. The
 * preview command uses CheckStream too, and Render in turn hands terminal output to ShowPages.
 * Functions report a problem as a string, empty when all is well, which Fail turns into a message
 * and exit code 2.
 */
#include "app/zettutilrender.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <vector>

#include "app/zettutilpreview.h"
#include "config/configfile.h"
#include "platform/desktopfiles.h"
#include "platform/programfile.h"
#include "render/pagedrawing.h"
#include "render/streambytes.h"
#include "render/streamfamily.h"
#include "runtime/programdir.h"

namespace {

// Bounds what --dpi accepts. Only PNG and PBM use that value; the terminal's resolution comes from
// FittingDpi.
constexpr int kMaxDpi = 600;

struct RenderArgs {
    std::optional<render::StreamFamily> family;  // nullopt: auto
    enum class Output { Pdf, Png, Pbm, Terminal } output = Output::Pdf;
    int dpiX = 150, dpiY = 150;
    std::string file = "-";
    // Tells a "-" that was given from the default one, so that "- other.prn" is refused as two
    // streams.
    bool haveFile = false;
    std::string configFolder;  // whose ZETT.CFG names the printer; empty: the program folder
};

int Fail(std::ostream& err, const std::string& message) {
    err << "zettutil: " << message << '\n';
    return 2;
}

// The whole text must be a number: from_chars takes no leading blank or plus sign, and "150dpi"
// fails because reading stops at the d. Empty and overflowing text set ec. On failure v may
// already hold a refused value such as 700, so the caller must give up then.
bool ParseDpiNumber(std::string_view text, int& v) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && end == text.data() + text.size() && v >= 1 && v <= kMaxDpi;
}

// N, or N x M across and down.
bool ParseDpi(const std::string& text, RenderArgs& a) {
    std::size_t x = text.find('x');
    if (x == std::string::npos) {
        if (!ParseDpiNumber(text, a.dpiX)) return false;
        a.dpiY = a.dpiX;
        return true;
    }
    // Only the first x divides the text, so "240x72x1" fails on "72x1", and "x72" fails on its
    // empty first half.
    return ParseDpiNumber(std::string_view(text).substr(0, x), a.dpiX) &&
           ParseDpiNumber(std::string_view(text).substr(x + 1), a.dpiY);
}

// Expects one of the three names that Parse lets through; whatever is neither --from nor --to is
// treated as --dpi. When an option is repeated, the last value counts.
std::string ParseOption(const std::string& name, const std::string& value, RenderArgs& a) {
    if (name == "--from") {
        // Clearing the family brings back detection, even after an earlier --from had named one.
        if (value == "auto") a.family.reset();
        else if (!(a.family = render::StreamFamilyNamed(value)))
            return "unknown printer family '" + value + "', use auto, escp, ibm, pcl or pclxl";
    } else if (name == "--to") {
        if (value == "pdf") a.output = RenderArgs::Output::Pdf;
        else if (value == "png") a.output = RenderArgs::Output::Png;
        else if (value == "pbm") a.output = RenderArgs::Output::Pbm;
        else if (value == "terminal") a.output = RenderArgs::Output::Terminal;
        else return "unknown output '" + value + "', use pdf, png, pbm or terminal";
    } else if (!ParseDpi(value, a)) {
        return "--dpi needs a number from 1 to " + std::to_string(kMaxDpi) + " (or two, as 240x72), not '" + value +
               "'";
    }
    return {};
}

// Empty when the arguments are fine, else the usage error.
std::string Parse(const std::vector<std::string>& args, RenderArgs& a) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& s = args[i];
        std::size_t eq = s.find('=');
        // Without '=' eq is npos and substr gives the whole argument, so "--dpi=300" and "--dpi
        // 300" both yield the name "--dpi".
        std::string name = s.substr(0, eq);
        if (name == "--from" || name == "--to" || name == "--dpi") {
            std::string value;
            // "--to=" gives an empty value, which ParseOption refuses. In the form with two
            // arguments the next one is taken as the value even when it begins with '-', and
            // raising i keeps the loop from reading it again.
            if (eq != std::string::npos) value = s.substr(eq + 1);
            else if (++i < args.size()) value = args[i];
            else return name + " needs a value";
            if (std::string problem = ParseOption(name, value, a); !problem.empty()) return problem;
        } else if (s.size() > 1 && s[0] == '-') {
            return "unknown option '" + s + "'";
        } else if (a.haveFile) {
            return "more than one stream given";
        } else {
            // A lone "-" arrives here too, since the option test asks for more than one character.
            a.file = s;
            a.haveFile = true;
        }
    }
    return {};
}

// The family of the printer type set up in the program folder's ZETT.CFG;
// Epson when there is none.
render::StreamFamily ConfiguredFamily(std::string folder) {
    // Serves only as a fallback for the family, so a folder that cannot be settled is not reported
    // and simply gives Epson.
    if (folder.empty()) {
        ProgramFolderChoice c = ChooseProgramFolder(platform::executablePath(), false);
        if (!c.problem.empty()) return render::StreamFamily::Escp;
        folder = c.folder;
    }
    std::ifstream f(folder + "ZETT.CFG", std::ios::binary);
    ConfigRecordLayout config{};
    // The file must be exactly as long as the record: a shorter one fails in read, a longer one
    // has a byte left for peek. Either way its contents are not used.
    if (!f.read(reinterpret_cast<char*>(&config), sizeof config) || f.peek() != EOF) return render::StreamFamily::Escp;
    // The order of the tests matters. Modes 0 and 1 give PCL; mode 2 gives IBM with IbmVariant 1
    // and otherwise joins 3 and 4 as Epson. Only higher modes get as far as the strings below.
    if (config.GraphicsMode <= 1) return render::StreamFamily::Pcl;
    if (config.GraphicsMode == 2 && config.IbmVariant == 1) return render::StreamFamily::Ibm;
    if (config.GraphicsMode <= 4) return render::StreamFamily::Escp;
    const std::string init = config.InitString.str(), name = config.PrinterName.str();
    // The init string is asked before the name: a printer with IBM in its name whose init string
    // contains ESC ( still counts as PCL.
    if (init.find("\x1B(") != std::string::npos) return render::StreamFamily::Pcl;
    if (name.find("IBM") != std::string::npos) return render::StreamFamily::Ibm;
    return render::StreamFamily::Escp;
}

// The most a stream may hold: far more than the printer bytes of any
// number of letters a user renders at once.
constexpr uint64_t kMostStreamBytes = uint64_t{256} << 20;
// Empty pages a stream may make, however many it prints on: a stream
// that makes more, and more empty ones than pages with print, is no
// printing of letters (1 MB of form feeds made a PDF of a million sheets).
constexpr int64_t kMostEmptyPages = 1000;

std::string TooLarge(const std::string& what) {
    return what + " holds more than " + std::to_string(kMostStreamBytes >> 20) +
           " MB, more than a printer stream of letters: not rendered";
}

// The stream to render where it can be read more than once: a regular
// file where it lies; standard input, a pipe or a device copied first
// into a temporary file (removed at once: it lives while it is open).
class StreamFile {
public:
    // Empty when the stream is open, else what is wrong.
    std::string open(const std::string& file, std::istream& in) {
        if (file == "-") return copy(in, "the stream on standard input");
        // With the error code these calls do not throw; a file that does not exist falls through
        // to the ordinary opening below, which reports it.
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) {
            auto size = std::filesystem::file_size(file, ec);
            // The size is known beforehand here, so a file that is too large is refused without
            // reading it; copied streams are measured as they come.
            if (!ec && size > kMostStreamBytes) return TooLarge(file);
            stream_.open(file, std::ios::binary);
            return stream_ ? "" : file + " cannot be read";
        }
        std::ifstream other(file, std::ios::binary);
        if (!other) return file + " cannot be read";
        return copy(other, file);
    }
    std::istream& stream() { return stream_; }

private:
    std::string copy(std::istream& from, const std::string& what) {
        std::string path;
        int fd = platform::createTemporaryFile("zett-strom-", ".prn", path);
        if (fd < 0) return "no temporary file can be made";
        platform::closeTemporaryFile(fd);
        // copyInto has closed its output by the time it returns, so the file is complete when it
        // is opened for reading.
        std::string problem = copyInto(from, what, path);
        if (problem.empty()) {
            stream_.open(path, std::ios::binary);
            if (!stream_) problem = "the temporary file " + path + " cannot be read";
        }
        // Reached after success and failure alike, so no copy stays behind under its name; a
        // stream opened above keeps the bytes until it is closed.
        std::remove(path.c_str());
        return problem;
    }
    static std::string copyInto(std::istream& from, const std::string& what, const std::string& path) {
        std::ofstream to(path, std::ios::binary | std::ios::trunc);
        // Copying in pieces keeps memory use the same for any length of stream.
        std::vector<char> piece(64 * 1024);
        uint64_t copied = 0;
        while (from && to) {
            from.read(piece.data(), static_cast<std::streamsize>(piece.size()));
            // The last read usually comes up short and sets the failure state, yet its bytes still
            // count. A stream of 100 KB comes as 65536 and then 36864 bytes, and the second piece
            // is written before the loop ends.
            const auto got = static_cast<std::size_t>(from.gcount());
            // Checked before writing, so the copy never grows beyond the limit; a stream of
            // exactly 256 MB still passes.
            if ((copied += got) > kMostStreamBytes) return TooLarge(what);
            to.write(piece.data(), static_cast<std::streamsize>(got));
        }
        // Only bad() means a read error, since reaching the end sets the other flags as well.
        // Closing comes before the test of to because the last buffered bytes may fail only then.
        if (from.bad()) return what + " cannot be read";
        to.close();
        return to ? "" : "the temporary file " + path + " cannot be written";
    }
    std::ifstream stream_;
};

void Report(const std::string& report, std::ostream& err) {
    for (std::size_t at = 0; at < report.size();) {
        std::size_t end = report.find('\n', at);
        err << "zettutil render: " << report.substr(at, end - at) << '\n';
        at = end + 1;
    }
}

}  // namespace

// Callers may use checked only when the result is empty: a refused stream can leave it partly
// filled.
std::string CheckStream(std::istream& stream, std::optional<render::StreamFamily> family,
                        const std::string& configFolder, CheckedStream& checked, std::ostream& err) {
    const render::StreamInput input{{}, &stream};
    if (render::StreamBytes(input).atEnd()) return "the stream is empty: nothing to print";
    // A family that is named wins, then what the bytes show, then the configuration. The argument
    // of value_or is worked out first, so ZETT.CFG is looked up whenever no family is named, even
    // if the bytes settle it.
    checked.family = family ? *family : render::FamilyOfStream(input).value_or(ConfiguredFamily(configFolder));
    // The pages are thrown away as they come; this reading is for the counts and the report only.
    render::Document count([](render::Page&&) {});
    render::ReadPrinterStream(input, checked.family, count);
    checked.pages = count.pageCount();
    const int64_t empty = count.emptyPages(), printed = count.pageCount() - empty;
    // Both conditions must hold: 1500 empty pages beside 2000 printed ones pass, 1500 beside 300
    // are refused, and 1000 empty ones alone still pass.
    if (empty > kMostEmptyPages && empty > printed)
        return "the stream makes " + std::to_string(empty) + " empty pages (more than " +
               std::to_string(kMostEmptyPages) + ", and more than pages with print): not rendered";
    // The report is printed for this reading alone, so the later ones that draw do not repeat its
    // lines.
    Report(count.report(), err);
    return {};
}

namespace {

// Draws the stream, a page at a time; empty when done, else what went
// wrong. A first reading counts the pages, so that a stream of empty pages
// is refused before anything is written.
std::string Render(std::istream& stream, const RenderArgs& a, std::ostream& out, std::ostream& err) {
    const render::StreamInput input{{}, &stream};
    CheckedStream checked;
    if (std::string problem = CheckStream(stream, a.family, a.configFolder, checked, err); !problem.empty())
        return problem;
    const render::StreamFamily family = checked.family;
    // ShowPages does its own writing, flushing and closing line, so nothing below may follow it.
    if (a.output == RenderArgs::Output::Terminal) return ShowPages(stream, checked, "the pages are", out, err);
    std::string problem;
    if (a.output == RenderArgs::Output::Pbm) {
        // The pages go to out one behind the other. After the first failure the others are
        // dropped, so that its message is kept.
        render::Document doc([&](render::Page&& p) {
            if (problem.empty()) problem = render::WritePbm(p, a.dpiX, a.dpiY, out);
        });
        render::ReadPrinterStream(input, family, doc);
        // A stream that prints nothing but is not empty still gives one blank page instead of an
        // output without a picture.
        if (problem.empty() && doc.pageCount() == 0) problem = render::WritePbm(render::Page(), a.dpiX, a.dpiY, out);
    } else if (a.output == RenderArgs::Output::Png) {
        // A PNG holds a single picture, so only the first page is kept; the rest of the stream is
        // read and discarded.
        std::optional<render::Page> first;
        render::Document doc([&first](render::Page&& p) {
            if (!first) first = std::move(p);
        });
        render::ReadPrinterStream(input, family, doc);
        problem = render::WritePng(first ? *first : render::Page(), a.dpiX, a.dpiY, out);
    } else {
        render::PdfWriter pdf(out);
        render::Document doc([&pdf](render::Page&& p) { pdf.add(p); });
        render::ReadPrinterStream(input, family, doc);
        problem = pdf.finish();
    }
    // Buffered output may fail only when it is flushed; without this a full disk could pass for
    // success.
    if (problem.empty() && !out.flush()) problem = "the output cannot be written";
    return problem;
}

}  // namespace

int RenderStream(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    RenderArgs a;
    if (std::string problem = Parse(args, a); !problem.empty()) return Fail(err, problem + " (see zettutil --help)");
    // Must outlive Render, which works on the stream held inside. The arguments are parsed before
    // it is opened, so a usage error reads no input.
    StreamFile stream;
    if (std::string problem = stream.open(a.file, in); !problem.empty()) return Fail(err, problem);
    if (std::string problem = Render(stream.stream(), a, out, err); !problem.empty()) return Fail(err, problem);
    return 0;
}

int RunRenderCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Here args still begins with the command word, so it must not be empty; both commands get
    // only what follows it.
    std::vector<std::string> rest(args.begin() + 1, args.end());
    return args[0] == "preview" ? RunPreviewCommand(rest, out, err) : RenderStream(rest, std::cin, out, err);
}
