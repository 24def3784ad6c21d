// Card folders for the benchmarks: generated card files of a given size,
// made the first time a program asks for them.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

// The folder (under the build's bench-data) holding ZETT.KE3 and ZETT.KI3
// with COUNT cards. Card i is dated 1 March 1994 + (i * 37) mod 400 days and
// has kind 1 + i mod 6, a recipient "Empfänger i", an address and four
// letter lines; the index is in date order. The files are written anew
// once per program run, so a changed layout never meets an old file.
std::string CardFolder(int count);

// Writes ZETT.KE3 and ZETT.KI3 with COUNT such cards into the folder DIR
// (made when missing); throws std::runtime_error when they cannot be written.
void WriteCardFiles(const std::string& dir, int count);

// Gives the card of the last index entry of the card files in DIR the
// attention line kLastCardAttention, which no other card holds, so that a
// search for it reads every card.
inline constexpr const char* kLastCardAttention = "Zielkunde GmbH";
void MarkLastCard(const std::string& dir);

// Bytes of ZETT.KE3 and ZETT.KI3 together for COUNT cards.
std::int64_t CardFileBytes(int count);

// Runs a case over the standard card files: 10,000 and 100,000 cards,
// named "cards:N", in milliseconds of wall-clock time. bench/run.sh sets
// each such figure beside the Cat case of the same card count.
void OnCardFiles(benchmark::internal::Benchmark* b);
