// Rendering the full-page logo letter (1728 x 2354 pixels, PCL at 300 dpi)
// to PDF, beside producing its printer stream: the stream alone, reading
// it into pages, the whole PDF, and zettutil render as a user runs it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

}  // namespace

BENCHMARK(LogoLetterStream)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LogoLetterPages)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LogoLetterPdf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ZettutilRenderPdf)->Unit(benchmark::kMillisecond)->UseRealTime();
