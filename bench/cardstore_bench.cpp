// Storing one card into an index of 100,000 entries, beside the yardstick
// of copying that index, forcing the copy to the disk and renaming it over
// the old one: the program's own store (StoreRecord) and a whole
// `zettutil import` of one card.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cardfile/cardfile.h"
#include "cardfolder.h"
#include "platform/atomicfile.h"
#include "runcommand.h"
#include "runtime/programdir.h"
#include "util/dates.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own with the index of CardFolder(count) and a data file
// of as many records (sparse: only its length matters here).
std::string StoreFolder(int count, const char* name) {
    fs::path dir = fs::path(ZETT_BENCH_DATA_DIR) / (std::string(name) + "-" + std::to_string(count));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(fs::path(CardFolder(count)) / "ZETT.KI3", dir / "ZETT.KI3");
    std::ofstream(dir / "ZETT.KE3", std::ios::binary).flush();
    fs::resize_file(dir / "ZETT.KE3", static_cast<std::uintmax_t>(count) * sizeof(LetterRecord));
    return dir.string() + "/";
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void CopySyncRenameIndex(benchmark::State& state) {
    const std::string dir = StoreFolder(static_cast<int>(state.range(0)), "copy");
    for (auto _ : state) {
        std::string bytes = ReadFile(dir + "ZETT.KI3");
        if (!platform::replaceFile(dir + "ZETT.KI3", dir + "ZETT.KI$", bytes).isOk()) {
            state.SkipWithError("replaceFile failed");
            break;
        }
    }
}

void StoreOneCard(benchmark::State& state) {
    const std::string dir = StoreFolder(static_cast<int>(state.range(0)), "store");
    ProgramDir = dir;
    if (!OpenCardFile("ZETT", Cards).isOk()) state.SkipWithError("OpenCardFile failed");
    for (auto _ : state) {
        ClearRecord(*Cards);
        Cards->record.date.set(DayNumberOf(1, 6, 1994));
        Cards->record.recipient = "Neu";
        if (!StoreRecord(*Cards, true).isOk()) {
            state.SkipWithError("StoreRecord failed");
            break;
        }
    }
    (void)CloseCardFile(Cards, true);
}

void ImportOneCard(benchmark::State& state) {
    const std::string dir = StoreFolder(static_cast<int>(state.range(0)), "import");
    const std::string json = dir + "one.json";
    std::ofstream(json) << R"([{"date": " 1.06.1994", "kind": 1, "recipient": "Neu"}])";
    for (auto _ : state) {
        if (RunCommand({ZETT_UTIL_BINARY, "import", dir, "--format", "json", json}) != 0) {
            state.SkipWithError("zettutil import failed");
            break;
        }
    }
}

void OnIndex(benchmark::internal::Benchmark* b) {
    b->ArgName("entries")->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

BENCHMARK(CopySyncRenameIndex)->Apply(OnIndex);
BENCHMARK(StoreOneCard)->Apply(OnIndex);
BENCHMARK(ImportOneCard)->Apply(OnIndex);
