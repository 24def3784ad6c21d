/*
 * Turns one letter of a card file into printer bytes, then into a PDF, and shows it by the best
 * means at hand. The command parses its arguments, settles the folder, has the bytes written to a
 * temporary file and lets CheckStream settle the printer family and count the pages. ShowPages
 * then reads the same stream again, once for the PDF and once more when the terminal can show
 * pictures, so the stream must allow repeated reading. Problems travel upwards as strings, empty
 * meaning success, until Fail prints them and gives exit code 2.
 */
#include "app/zettutilpreview.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/zettprint.h"
#include "platform/desktopfiles.h"
#include "platform/drives.h"
#include "platform/programfile.h"
#include "platform/terminalpictures.h"
#include "render/pagedrawing.h"
#include "runtime/programdir.h"
#include "util/valinteger.h"

namespace {

// How long the terminal has to answer what it can show: a terminal
// answers at once, even over a slow remote line in well under this; one
// that does not answer at all costs the user no more.
constexpr int kAnswerTimeoutMs = 2000;

int Fail(std::ostream& err, const std::string& message) {
    err << "zettutil: " << message << '\n';
    return 2;
}

// [DIR] N as print takes them; empty when fine, else the usage error.
std::string ParsePreview(const std::vector<std::string>& args, LetterOutputRequest& request) {
    // A lone "-" passes this test and, as the last argument, fails below as a letter number; "-3"
    // is already refused here as an option.
    for (const std::string& a : args)
        if (a.size() > 1 && a[0] == '-') return "unknown option '" + a + "'";
    if (args.empty()) return "preview needs the number of a letter (as list shows it)";
    if (args.size() > 2) return "more than a folder and a letter number given";
    const std::string& n = args.back();
    int16_t number = 0;
    // The digit test comes first so that signs and blanks are refused whatever ValInteger accepts;
    // "0" falls to the last condition. Held in an int16_t, the highest letter number is 32767.
    if (n.empty() || n.find_first_not_of("0123456789") != std::string::npos || !ValInteger(n, number) || number < 1)
        return "'" + n + "' is no letter number (1, 2, ... as list shows them)";
    request.position = number;
    request.shareFolder = ShareFolderOf(platform::executablePath());
    if (args.size() == 2) {
        request.folder = args.front();
        if (request.folder.empty()) return "the folder name is empty";
        // File names are appended to the folder directly, as in folder + "ZETT.CFG", so the slash
        // must be there. back() needs the test for an empty name before it.
        if (request.folder.back() != '/') request.folder += '/';
    }
    return {};
}

// The printer's bytes for the letter in a temporary file, opened in
// stream (the file itself is removed at once). "-" when the letter's own
// output failed and said why on err.
std::string PrintedBytes(const LetterOutputRequest& request, std::ifstream& stream, std::ostream& err) {
    std::string path;
    int fd = platform::createTemporaryFile("zett-druck-", ".prn", path);
    if (fd < 0) return "no temporary file can be made";
    int code = WriteLetterOutput(request, fd, err);
    platform::closeTemporaryFile(fd);
    stream.open(path, std::ios::binary);
    // The stream must be open before this: an open file keeps its bytes after its name is gone.
    // The removal stands before the test of code so that a failed letter leaves no file either.
    std::remove(path.c_str());
    if (code != 0) return "-";
    return stream ? "" : "the temporary file " + path + " cannot be read";
}

// All pages as a PDF in a new temporary file; empty and path set when
// done, else what went wrong (and no file is left).
std::string WritePdfFile(std::istream& stream, render::StreamFamily family, std::string& path) {
    int fd = platform::createTemporaryFile("zett-brief-", ".pdf", path);
    if (fd < 0) return "no temporary file can be made";
    // Creating the file only reserves a unique name; it is opened again as a stream because that
    // is what PdfWriter is given.
    platform::closeTemporaryFile(fd);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    render::PdfWriter pdf(file);
    render::Document doc([&pdf](render::Page&& p) { pdf.add(p); });
    render::ReadPrinterStream({{}, &stream}, family, doc);
    // finish() has to wait until the whole stream is read, and the test of file until after
    // close(): buffered bytes may reach the disk only on closing, so a full disk may show only
    // then.
    std::string problem = pdf.finish();
    file.close();
    if (problem.empty() && !file) problem = "the output cannot be written";
    if (!problem.empty()) {
        std::remove(path.c_str());
        return path + ": " + problem;
    }
    return {};
}

// The page as the terminal's picture; empty and problem set when it
// cannot be made.
std::string PictureOf(const render::Page& page, const platform::TerminalGraphics& terminal, std::string& problem) {
    const int dpi = FittingDpi(page.size, terminal);
    if (terminal.answers.kitty) {
        std::ostringstream png;
        problem = render::WritePng(page, dpi, dpi, png);
        return problem.empty() ? platform::kittyPicture(png.str()) : "";
    }
    render::PageRaster raster = render::RasterOfPage(page, dpi, dpi);
    if (raster.grey.empty()) {
        problem = "there is not enough memory for the picture";
        return {};
    }
    // A failure here comes back through problem, so callers must look at that and not at the
    // returned picture.
    return platform::sixelPicture(raster.grey.data(), raster.width, raster.height, problem);
}

}  // namespace

int FittingDpi(render::PageSize page, const platform::TerminalGraphics& terminal) {
    constexpr int kCellWidth = 10, kCellHeight = 20, kRowsBelow = 3;
    int64_t width = terminal.answers.widthPx, height = terminal.answers.heightPx;
    // If either measure is missing both are replaced, so that they belong together: 80 columns and
    // 24 rows give 800 x 480.
    if (width <= 0 || height <= 0) {
        width = terminal.columns > 0 ? int64_t{terminal.columns} * kCellWidth : 800;
        height = terminal.rows > 0 ? int64_t{terminal.rows} * kCellHeight : 480;
    }
    const int64_t cellHeight = terminal.rows > 0 ? height / terminal.rows : kCellHeight;
    // Rounding down keeps the page within the room. Letter paper, 8.5 x 11 inches, in 1400 x 1000
    // pixels with 50 rows: 1400 / 8.5 gives 164 across, (1000 - 60) / 11 gives 85 down, so 85 is
    // taken. The lower bound of 1 avoids a division by zero for a page without size.
    const int64_t across = width * render::kUnitsPerInch / std::max<int64_t>(page.width, 1);
    const int64_t down = (height - kRowsBelow * cellHeight) * render::kUnitsPerInch / std::max<int64_t>(page.height, 1);
    // A window of three rows or fewer leaves no room for down; the clamp raises the result to 10,
    // and the picture is then larger than the room.
    return static_cast<int>(std::clamp<int64_t>(std::min(across, down), 10, 600));
}

std::string WritePagePictures(std::istream& stream, const CheckedStream& checked,
                              const platform::TerminalGraphics& terminal, std::ostream& out) {
    // A stream that makes no page is shown as one blank page below, so it counts as one here too.
    const int64_t pages = std::max<int64_t>(checked.pages, 1);
    std::string problem;
    int64_t shown = 0;
    auto show = [&](const render::Page& page) {
        // After a failure or the last permitted picture the remaining pages are skipped, though
        // the stream is still read to its end.
        if (!problem.empty() || shown == kMostPagesShown) return;
        std::string picture = PictureOf(page, terminal, problem);
        if (!problem.empty()) return;
        out << picture << '\n';
        if (pages > 1) out << "page " << shown + 1 << " of " << pages << '\n';
        ++shown;
    };
    render::Document doc([&show](render::Page&& p) { show(p); });
    render::ReadPrinterStream({{}, &stream}, checked.family, doc);
    if (doc.pageCount() == 0) show(render::Page());
    // With 12 pages in the stream and 10 shown this says "pages 11 to 12".
    if (problem.empty() && pages > shown)
        out << "pages " << shown + 1 << " to " << pages << " are not shown, only in the PDF\n";
    if (problem.empty() && !out.flush()) problem = "the output cannot be written";
    return problem;
}

std::string ShowPages(std::istream& stream, const CheckedStream& checked, const std::string& what, std::ostream& out,
                      std::ostream& err) {
    std::string path;
    if (std::string problem = WritePdfFile(stream, checked.family, path); !problem.empty()) return problem;
    std::optional<platform::TerminalGraphics> terminal;
    // The flush sends earlier output ahead of the question to the terminal; if it fails, terminal
    // stays empty and no pictures are tried.
    if (out.flush()) terminal = platform::askTerminalGraphics(kAnswerTimeoutMs);
    if (terminal && (terminal->answers.kitty || terminal->answers.sixel)) {
        std::string problem = WritePagePictures(stream, checked, *terminal, out);
        if (problem.empty()) {
            out << what << " in " << path << '\n';
            return out.flush() ? "" : "the output cannot be written";
        }
        // Failed pictures are only reported: the PDF exists already, so control goes on to the
        // desktop or to naming its path.
        err << "zettutil: the pages cannot be shown in the terminal: " << problem << '\n';
    }
    if (platform::desktopPresent() && platform::openOnDesktop(path)) out << "opened " << path << '\n';
    else out << what << " in " << path << '\n';
    return out.flush() ? "" : "the output cannot be written";
}

int RunPreviewCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    LetterOutputRequest request;
    if (std::string problem = ParsePreview(args, request); !problem.empty())
        return Fail(err, problem + " (see zettutil --help)");
    if (request.folder.empty()) {
        ProgramFolderChoice c = ChooseProgramFolder(platform::executablePath(), false);
        if (!c.problem.empty()) return Fail(err, c.problem);
        request.folder = c.folder;
    }
    if (!platform::readableDirectory(request.folder)) return Fail(err, request.folder + " is not a readable folder");
    std::ifstream bytes;
    if (std::string problem = PrintedBytes(request, bytes, err); !problem.empty())
        return problem == "-" ? 2 : Fail(err, problem);
    CheckedStream checked;
    // No family is passed, so it is taken from the bytes themselves or, failing that, from the
    // ZETT.CFG in the letter's folder.
    if (std::string problem = CheckStream(bytes, std::nullopt, request.folder, checked, err); !problem.empty())
        return Fail(err, problem);
    if (std::string problem = ShowPages(bytes, checked, "the letter is", out, err); !problem.empty())
        return Fail(err, problem);
    return 0;
}
