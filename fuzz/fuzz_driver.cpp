// A plain driver for a fuzz target (LLVMFuzzerTestOneInput): replays every
// file of a corpus folder, then runs a number of mutated inputs made from
// them with a fixed seed, so that every run is the same. Run under the
// sanitizers, a fault stops it with their report.
//
//   fuzz_driver CORPUS_DIR [--mutations N] [--seed S]
//
// Exit code 0 when every input ran; 2 for a usage error or an empty corpus.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadFile(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// One random change: a bit, a byte, a 16-bit field set to an edge value,
// bytes inserted or removed, or the end cut off.
void Mutate(Bytes& b, std::mt19937& rng) {
    auto pick = [&](std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    static const uint16_t edges[] = {0, 1, 2, 7, 8, 0x7F, 0x80, 0xFF, 0x100, 0x7FFF, 0x8000, 0xFFFE, 0xFFFF};
    // Header fields worth hitting: version, encoding, window and bytes per line.
    static const std::size_t fields[] = {1, 2, 4, 6, 8, 10, 66};
    switch (pick(6)) {
    case 0:
        if (!b.empty()) b[pick(b.size())] ^= static_cast<uint8_t>(1u << pick(8));
        break;
    case 1:
        if (!b.empty()) b[pick(b.size())] = static_cast<uint8_t>(rng());
        break;
    case 2: {
        std::size_t at = fields[pick(std::size(fields))];
        uint16_t v = edges[pick(std::size(edges))];
        if (b.size() < at + 2) b.resize(at + 2);
        b[at] = static_cast<uint8_t>(v);
        if (at != 1 && at != 2) b[at + 1] = static_cast<uint8_t>(v >> 8);
        break;
    }
    case 3: {
        std::size_t at = pick(b.size() + 1), n = 1 + pick(64);
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), n, static_cast<uint8_t>(rng()));
        break;
    }
    case 4:
        if (!b.empty()) {
            std::size_t at = pick(b.size()), n = std::min(b.size() - at, 1 + pick(64));
            b.erase(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n));
        }
        break;
    default: b.resize(pick(b.size() + 1)); break;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR [--mutations N] [--seed S]\n", argv[0]);
        return 2;
    }
    long mutations = 0;
    unsigned seed = 1;
    for (int i = 2; i + 1 < argc; i += 2) {
        std::string opt = argv[i];
        if (opt == "--mutations") mutations = std::stol(argv[i + 1]);
        else if (opt == "--seed") seed = static_cast<unsigned>(std::stoul(argv[i + 1]));
    }
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(argv[1]))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "%s: no corpus files in %s\n", argv[0], argv[1]);
        return 2;
    }
    std::vector<Bytes> corpus;
    for (const auto& f : files) {
        corpus.push_back(ReadFile(f));
        LLVMFuzzerTestOneInput(corpus.back().data(), corpus.back().size());
    }
    std::mt19937 rng(seed);
    for (long n = 0; n < mutations; ++n) {
        Bytes input = corpus[rng() % corpus.size()];
        for (unsigned k = 1 + rng() % 4; k > 0; --k) Mutate(input, rng);
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    std::printf("%zu corpus files and %ld mutated inputs ran\n", files.size(), mutations);
    return 0;
}
