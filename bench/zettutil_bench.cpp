// zettutil as a user runs it: the whole command on generated card files,
// beside reading the same files with cat.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "cardfolder.h"
#include "runcommand.h"

namespace {

void Run(benchmark::State& state, const std::vector<std::string>& argv) {
    for (auto _ : state) {
        if (RunCommand(argv) != 0) {
            state.SkipWithError((argv[0] + " failed").c_str());
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * CardFileBytes(static_cast<int>(state.range(0))));
}

// The yardstick: cat ZETT.KE3 ZETT.KI3 > /dev/null.
void Cat(benchmark::State& state) {
    const std::string dir = CardFolder(static_cast<int>(state.range(0)));
    Run(state, {"cat", dir + "/ZETT.KE3", dir + "/ZETT.KI3"});
}

// zettutil COMMAND DIR [--format FORMAT]
void Zettutil(benchmark::State& state, const char* command, const char* format) {
    std::vector<std::string> argv{ZETT_UTIL_BINARY, command, CardFolder(static_cast<int>(state.range(0)))};
    if (*format) argv.insert(argv.end(), {"--format", format});
    Run(state, argv);
}

}  // namespace

BENCHMARK(Cat)->Apply(OnCardFiles);
BENCHMARK_CAPTURE(Zettutil, list, "list", "")->Apply(OnCardFiles);
BENCHMARK_CAPTURE(Zettutil, check, "check", "")->Apply(OnCardFiles);
BENCHMARK_CAPTURE(Zettutil, export_json, "export", "json")->Apply(OnCardFiles);
BENCHMARK_CAPTURE(Zettutil, export_csv, "export", "csv")->Apply(OnCardFiles);
