// The letter list on generated card files, on the headless backend: the
// time from a key to the next wait for input, for End and PgUp (every
// visible line is read from the card file when it is drawn) and for a
// search that finds only the last card (every card is read once).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/letterlist.h"
#include "cardfile/letterrecord.h"
#include "cardfolder.h"
#include "config/configfile.h"
#include "platform/headless.h"
#include "platform/keywords.h"
#include "runtime/catalogue.h"
#include "runtime/programdir.h"
#include "tui/mouse.h"
#include "tui/screen.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 30;
const char* const kSearchText = "ZIELKUNDE";

// A card folder with the catalogue beside it, ready for the list screen.
std::string ListFolder(int cards) {
    const std::string dir = CardFolder(cards);
    std::filesystem::copy_file(ZETT_BENCH_CATALOGUE, dir + "/ZETT.MSG",
                               std::filesystem::copy_options::overwrite_existing);
    return dir;
}

// A headless machine with the modules started as at program start.
platform::HeadlessBackend& StartScreen(const std::string& dir) {
    platform::HeadlessBackend& machine = platform::startHeadless();
    ProgramDir = dir + "/";
    ConfigRecord = DefaultConfigRecord();
    std::copy(ConfigRecord.ColourColours, ConfigRecord.ColourColours + 20, ActiveColours);
    LoadCatalogue("ZETT");
    InitMouse();
    SetUpPointer();
    return machine;
}

// Runs the list with the script that steps() loads, each measured span
// ending in a mark; returns the spans in seconds.
template <typename Steps>
std::vector<double> MeasuredRun(const std::string& dir, Steps steps) {
    platform::HeadlessBackend& machine = StartScreen(dir);
    std::vector<Clock::time_point> marks;
    auto mark = [&] { machine.action([&] { marks.push_back(Clock::now()); }); };
    steps(machine, mark);
    machine.key(KeyWord::F10);
    RunLetterList();
    std::vector<double> spans;
    for (std::size_t i = 0; i + 1 < marks.size(); i += 2)
        spans.push_back(std::chrono::duration<double>(marks[i + 1] - marks[i]).count());
    return spans;
}

void Report(benchmark::State& state, const std::vector<double>& spans) {
    std::size_t i = 0;
    for (auto _ : state) state.SetIterationTime(spans[i++ % spans.size()]);
}

// One key, measured from its wait to the next, after a key that brings
// the list back to where the measured key has work to do.
void ListKey(benchmark::State& state, uint16_t before, uint16_t measured) {
    const std::string dir = ListFolder(static_cast<int>(state.range(0)));
    auto spans = MeasuredRun(dir, [&](platform::HeadlessBackend& m, auto mark) {
        for (int i = 0; i < kRounds; ++i) {
            m.key(before);
            mark();
            m.key(measured);
            mark();
        }
    });
    Report(state, spans);
}

void ListEnd(benchmark::State& state) { ListKey(state, KeyWord::Home, KeyWord::End); }
void ListPgUp(benchmark::State& state) { ListKey(state, KeyWord::End, KeyWord::PgUp); }

// F4 with a text only the last card holds: every card is read once. Past
// the 65535 cards a list counts the last card is no match the list could
// show: the search then ends with its box, closed after the measure.
void SearchFindingTheLastCard(benchmark::State& state) {
    const int cards = static_cast<int>(state.range(0));
    const std::string dir = ListFolder(cards);
    MarkLastCard(dir);
    const bool shown = cards <= UINT16_MAX;
    auto spans = MeasuredRun(dir, [&](platform::HeadlessBackend& m, auto mark) {
        for (int i = 0; i < 3; ++i) {
            m.key(KeyWord::F4);
            if (i > 0 && shown) m.key('N');  // not a continued search: from the first card
            for (const char* c = kSearchText; *c; ++c) m.key(static_cast<uint8_t>(*c));
            mark();
            m.key(KeyWord::Enter);
            mark();
            if (!shown) m.key(KeyWord::Enter);  // the box "nothing found"
        }
    });
    Report(state, spans);
}

// The card counts of OnCardFiles, timed by the spans measured in the run.
void OnLists(benchmark::internal::Benchmark* b, int iterations) {
    b->ArgName("cards")
        ->Arg(10000)
        ->Arg(100000)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(iterations);
}

}  // namespace

BENCHMARK(ListEnd)->Apply([](auto* b) { OnLists(b, kRounds); });
BENCHMARK(ListPgUp)->Apply([](auto* b) { OnLists(b, kRounds); });
BENCHMARK(SearchFindingTheLastCard)->Apply([](auto* b) { OnLists(b, 3); });
