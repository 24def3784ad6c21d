// Printing a full-page logo (1728 x 2354 pixels, a fax page's width) at
// 300 dpi in PCL, beside netpbm's pbmtolj -packbits on the same picture.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "config/configfile.h"
#include "platform/printerports.h"
#include "print/logoprint.h"
#include "runcommand.h"

namespace {

constexpr int kWidth = 1728, kHeight = 2354;

// A picture with text-like strokes and white space, as PBM and as PCX.
std::string LogoPicture(const char* extension) {
    static const std::filesystem::path dir = [] {
        std::filesystem::path d = std::filesystem::path(ZETT_BENCH_DATA_DIR) / "logo";
        std::filesystem::create_directories(d);
        std::ofstream pbm(d / "logo.pbm", std::ios::binary);
        pbm << "P4\n" << kWidth << " " << kHeight << "\n";
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth / 8; ++x) {
                bool ink = (y / 40 + x / 12) % 3 == 0 && y % 40 < 28;
                pbm.put(static_cast<char>(ink ? (x * 37 + y * 11) % 256 : 0));
            }
        pbm.close();
        std::string cmd =
            "ppmtopcx '" + (d / "logo.pbm").string() + "' > '" + (d / "logo.pcx").string() + "' 2>/dev/null";
        if (std::system(cmd.c_str()) != 0) std::abort();
        return d;
    }();
    return (dir / (std::string("logo.") + extension)).string();
}

// LogoPrint with the printer bytes kept in memory.
void LogoPrintPcl300(benchmark::State& state) {
    const std::string picture = LogoPicture("pcx");
    ConfigRecord = DefaultConfigRecord();
    ConfigRecord.GraphicsMode = 1;
    std::string bytes;
    platform::setPrinterByteSink([&bytes](int, uint8_t b) { bytes += static_cast<char>(b); });
    for (auto _ : state) {
        bytes.clear();
        LogoPrint(picture, 100, 100);
        benchmark::DoNotOptimize(bytes.data());
    }
    platform::setPrinterByteSink(nullptr);
    state.counters["printer_bytes"] = static_cast<double>(bytes.size());
}

// Through the printer port to a file, as ZETT_LPT1 can set it: one write
// of the BIOS path per byte.
void LogoPrintPcl300ToPortFile(benchmark::State& state) {
    const std::string picture = LogoPicture("pcx");
    const std::string out = std::filesystem::path(picture).replace_filename("port.out").string();
    setenv("ZETT_LPT1", out.c_str(), 1);
    ConfigRecord = DefaultConfigRecord();
    ConfigRecord.GraphicsMode = 1;
    ConfigRecord.BiosPrinter = 0;
    for (auto _ : state) {
        std::filesystem::remove(out);
        LogoPrint(picture, 100, 100);
        platform::endPrintJob(0);
    }
}

// The same as a user runs it: zettutil logo, its output thrown away.
void ZettutilLogoPcl300(benchmark::State& state) {
    const std::string picture = LogoPicture("pcx");
    for (auto _ : state)
        if (RunCommand({ZETT_UTIL_BINARY, "logo", picture, "--mode", "1", "--x", "100", "--y", "100"}) != 0) {
            state.SkipWithError("zettutil logo failed");
            break;
        }
}

// The yardstick: pbmtolj -packbits -resolution 300 on the same picture.
void PbmToLjPackbits(benchmark::State& state) {
    const std::string picture = LogoPicture("pbm");
    for (auto _ : state)
        if (RunCommand({"pbmtolj", "-packbits", "-resolution", "300", picture}) != 0) {
            state.SkipWithError("pbmtolj failed (netpbm missing?)");
            break;
        }
}

}  // namespace

BENCHMARK(LogoPrintPcl300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LogoPrintPcl300ToPortFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ZettutilLogoPcl300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PbmToLjPackbits)->Unit(benchmark::kMillisecond)->UseRealTime();
