// Rendering the full-page logo letter (1728 x 2354 pixels, PCL at 300 dpi)
// to PDF, beside producing its printer stream: the stream alone, reading
// it into pages, the whole PDF, and zettutil render as a user runs it.
// And a letter of text alone, drawn by zettutil render beside the same text
// made into a PDF by enscript and ps2pdf.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/bytesink.h"
#include "print/logoprint.h"
#include "render/pagedrawing.h"
#include "render/streamfamily.h"
#include "logopicture.h"
#include "runcommand.h"

namespace {

std::string LogoPcx() { return LogoPicture("pcx"); }

// The letter's stream: the PCL set-up, the logo at 100 %, a text line.
std::string LetterStream() {
    platform::MemorySink bytes;
    (void)bytes.write("\x1B(10U");
    LogoPrint(LogoPcx(), 100, 100, {1, 0}, bytes);
    return bytes.bytes() + "\r\nSehr geehrte Damen und Herren,\r\n\f";
}

void LogoLetterStream(benchmark::State& state) {
    std::string bytes;
    for (auto _ : state) {
        bytes = LetterStream();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["stream_bytes"] = static_cast<double>(bytes.size());
}

void LogoLetterPages(benchmark::State& state) {
    const std::string bytes = LetterStream();
    for (auto _ : state) {
        render::Document doc = render::ReadPrinterStream(bytes, render::StreamFamily::Pcl);
        benchmark::DoNotOptimize(doc.pages().data());
    }
}

void LogoLetterPdf(benchmark::State& state) {
    const std::string bytes = LetterStream();
    std::size_t size = 0;
    for (auto _ : state) {
        render::Document doc = render::ReadPrinterStream(bytes, render::StreamFamily::Pcl);
        std::ostringstream pdf;
        if (!render::WritePdf(doc.pages(), pdf).empty()) state.SkipWithError("no PDF");
        size = pdf.str().size();
    }
    state.counters["pdf_bytes"] = static_cast<double>(size);
}

void ZettutilRenderPdf(benchmark::State& state) {
    const std::string stream = (std::filesystem::path(LogoPcx()).parent_path() / "letter.prn").string();
    std::ofstream(stream, std::ios::binary) << LetterStream();
    for (auto _ : state)
        if (RunCommand({ZETT_UTIL_BINARY, "render", "--to", "pdf", stream}) != 0) {
            state.SkipWithError("zettutil render failed");
            break;
        }
}

// A letter of 48 lines of text of up to 72 characters.
std::vector<std::string> LetterLines() {
    std::vector<std::string> lines;
    for (int i = 0; i < 48; ++i)
        lines.push_back(i % 6 == 5 ? std::string()
                                   : "Zeile " + std::to_string(i + 1) +
                                         ": Sehr geehrte Damen und Herren, anbei das Fax zu Ihrer Anfrage.");
    return lines;
}

std::string TextLetterFile(const std::string& name, bool stream) {
    const std::string path = (std::filesystem::path(LogoPcx()).parent_path() / name).string();
    std::ofstream out(path, std::ios::binary);
    if (stream) out << "@";
    for (const std::string& line : LetterLines()) out << line << (stream ? "\r\n" : "\n");
    if (stream) out << '\f';
    return path;
}

void RenderTextLetterPdf(benchmark::State& state) {
    const std::string stream = TextLetterFile("textletter.prn", true);
    for (auto _ : state)
        if (RunCommand({ZETT_UTIL_BINARY, "render", "--from", "escp", "--to", "pdf", stream}) != 0) {
            state.SkipWithError("zettutil render failed");
            break;
        }
}

// enscript writes PostScript of the text and ps2pdf (ghostscript) makes it
// a PDF: the usual way to a PDF of a text on Linux.
void EnscriptPs2pdfTextLetter(benchmark::State& state) {
    const std::string text = TextLetterFile("textletter.txt", false);
    const std::string script = "enscript -q -B -p - '" + text + "' | ps2pdf - -";
    for (auto _ : state)
        if (RunCommand({"sh", "-c", script}) != 0) {
            state.SkipWithError("enscript or ps2pdf failed (packages enscript and ghostscript)");
            break;
        }
}

}  // namespace

BENCHMARK(RenderTextLetterPdf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EnscriptPs2pdfTextLetter)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LogoLetterStream)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LogoLetterPages)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LogoLetterPdf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ZettutilRenderPdf)->Unit(benchmark::kMillisecond)->UseRealTime();
