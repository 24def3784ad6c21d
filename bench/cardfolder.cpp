/*
 * Generates card files for the benchmarks, with every field worked out from the card's number, so
 * equal counts give equal content. Records are written one after another while their dates are
 * collected, and the index is then built from those dates. Folders are remembered per count for
 * the life of the process, and marking a card changes such a folder in place.
 */
#include "cardfolder.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <vector>

#include "cardfile/cardindex.h"
#include "cardfile/letterrecord.h"
#include "util/dates.h"

namespace {

LetterRecord MakeCard(int i, DayNumber date) {
    LetterRecord r{};
    r.date.set(date);
    // Code page 437: \x84 is ä, \xE1 is ß.
    r.recipient = "Empf\x84nger " + std::to_string(i);
    r.attention = "z.Hd. Frau Gro\xE1";
    r.fax = "0221 " + std::to_string(i);
    r.phone = "0221 999";
    r.pages = "2";
    r.lines[0] = "Sehr geehrte Damen und Herren,   ";
    r.lines[2] = "Zeile mit \"Anf\x81hrung\", Komma";
    r.kind = static_cast<uint8_t>(1 + i % 6);
    // The literal is split after \xE1 because a hex escape takes in every hex digit that follows,
    // and the "e" is one.
    r.street =
        "Hauptstra\xE1"
        "e " +
        std::to_string(i);
    r.city = "50667 K\x94ln";
    return r;
}

}  // namespace

void WriteCardFiles(const std::string& dir, int count) {
    std::filesystem::create_directories(dir);
    const DayNumber first = DayNumberOf(1, 3, 1994);
    std::vector<int32_t> dates(static_cast<std::size_t>(count));
    std::ofstream cards(std::filesystem::path(dir) / "ZETT.KE3", std::ios::binary | std::ios::trunc);
    for (int i = 0; i < count; ++i) {
        // Card 10 lies 370 days after the first date, but card 11 only 7 (407 mod 400), so record
        // order is not date order. The product is taken in 64 bits so that a large count cannot
        // overflow it.
        dates[static_cast<std::size_t>(i)] = first + static_cast<int32_t>((static_cast<int64_t>(i) * 37) % 400);
        LetterRecord r = MakeCard(i, dates[static_cast<std::size_t>(i)]);
        cards.write(reinterpret_cast<const char*>(&r), sizeof r);
    }
    std::vector<IndexEntry> index = IndexForRecords(dates);
    std::ofstream entries(std::filesystem::path(dir) / "ZETT.KI3", std::ios::binary | std::ios::trunc);
    entries.write(reinterpret_cast<const char*>(index.data()),
                  static_cast<std::streamsize>(index.size() * sizeof(IndexEntry)));
    if (!cards.flush() || !entries.flush()) throw std::runtime_error("cannot write the card files in " + dir);
}

std::string CardFolder(int count) {
    static std::map<int, std::string> made;
    auto it = made.find(count);
    if (it != made.end()) return it->second;
    std::filesystem::path dir = std::filesystem::path(ZETT_BENCH_DATA_DIR) / ("cards-" + std::to_string(count));
    WriteCardFiles(dir.string(), count);
    // Entered only after the files are written: if WriteCardFiles throws, the next call tries
    // again.
    return made[count] = dir.string();
}

std::int64_t CardFileBytes(int count) {
    return static_cast<std::int64_t>(count) * static_cast<std::int64_t>(sizeof(LetterRecord) + sizeof(IndexEntry));
}

void OnCardFiles(benchmark::internal::Benchmark* b) {
    b->ArgName("cards")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

// The last index entry need not be the last record: with 12 cards it is record 10 (370 days), not
// record 11 (7 days).
void MarkLastCard(const std::string& dir) {
    std::fstream index(dir + "/ZETT.KI3", std::ios::in | std::ios::binary);
    index.seekg(-static_cast<std::streamoff>(sizeof(IndexEntry)), std::ios::end);
    IndexEntry e{};
    index.read(reinterpret_cast<char*>(&e), sizeof e);
    std::fstream data(dir + "/ZETT.KE3", std::ios::in | std::ios::out | std::ios::binary);
    LetterRecord r{};
    const std::streamoff at = static_cast<std::streamoff>(e.recordNumber.get()) * sizeof(LetterRecord);
    data.seekg(at);
    data.read(reinterpret_cast<char*>(&r), sizeof r);
    r.attention = kLastCardAttention;
    // Reading moved the position past the record, so it is set back to overwrite that same record.
    data.seekp(at);
    data.write(reinterpret_cast<const char*>(&r), sizeof r);
    if (!data.flush()) throw std::runtime_error("cannot mark the last card in " + dir);
}
