// Printing a full-page logo (1728 x 2354 pixels, a fax page's width) at
// 300 dpi in PCL, beside netpbm turning the same PCX picture into PCL
// (pcxtoppm | ppmtopgm | pgmtopbm | pbmtolj -packbits) and beside
// pbmtolj -packbits alone on it as PBM.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/bytesink.h"
#include "platform/printerports.h"
#include "print/logoprint.h"
#include "logopicture.h"
#include "runcommand.h"

namespace {

constexpr LogoSettings kPcl300{1, 0};

// LogoPrint with the printer bytes kept in memory.
void LogoPrintPcl300(benchmark::State& state) {
    const std::string picture = LogoPicture("pcx");
    platform::MemorySink bytes;
    for (auto _ : state) {
        bytes.clear();
        LogoPrint(picture, 100, 100, kPcl300, bytes);
        benchmark::DoNotOptimize(bytes.bytes().data());
    }
    state.counters["printer_bytes"] = static_cast<double>(bytes.bytes().size());
}

// Through the printer port to a file, as ZETT_LPT1 can set it: one job.
void LogoPrintPcl300ToPortFile(benchmark::State& state) {
    const std::string picture = LogoPicture("pcx");
    const std::string out = std::filesystem::path(picture).replace_filename("port.out").string();
    setenv("ZETT_LPT1", out.c_str(), 1);
    for (auto _ : state) {
        std::filesystem::remove(out);
        platform::PrinterPort port;
        if (!port.open(0, {}).isOk()) {
            state.SkipWithError("LPT1 cannot be opened");
            break;
        }
        LogoPrint(picture, 100, 100, kPcl300, port);
        port.close();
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

// pbmtolj -packbits -resolution 300 alone, on the picture as PBM.
void PbmToLjPackbits(benchmark::State& state) {
    const std::string picture = LogoPicture("pbm");
    for (auto _ : state)
        if (RunCommand({"pbmtolj", "-packbits", "-resolution", "300", picture}) != 0) {
            state.SkipWithError("pbmtolj failed (netpbm missing?)");
            break;
        }
}

// The yardstick of zettutil logo: netpbm's whole way from the PCX picture to
// PCL packbits rows at 300 dpi, as one shell pipeline (a stage that fails
// leaves pbmtolj without a picture, so it fails too).
void NetpbmPcxToPcl(benchmark::State& state) {
    const std::string picture = LogoPicture("pcx");
    const std::string pipeline = "pcxtoppm '" + picture +
                                 "' | ppmtopgm | pgmtopbm | pbmtolj -packbits -resolution 300";
    for (auto _ : state)
        if (RunCommand({"sh", "-c", pipeline}) != 0) {
            state.SkipWithError("the netpbm pipeline failed (netpbm missing?)");
            break;
        }
}

}  // namespace

BENCHMARK(LogoPrintPcl300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LogoPrintPcl300ToPortFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ZettutilLogoPcl300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PbmToLjPackbits)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(NetpbmPcxToPcl)->Unit(benchmark::kMillisecond)->UseRealTime();
