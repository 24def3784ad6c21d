// A plain driver for a fuzz target (LLVMFuzzerTestOneInput): replays every
// file of a corpus folder, then runs a number of mutated inputs made from
// them with a fixed seed, so that every run is the same. Run under the
// sanitizers, a fault stops it with their report.
//
//   NAME_fuzz CORPUS_DIR [--mutations N] [--seed S] [--dict FILE]
//
// The dictionary has libFuzzer's form: one "text" per line (optionally
// name= before it) with \\, \" and \xNN escapes; its words are inserted
// and written over the input.
// An input that ends the process is written to ./crash-input, as is one
// after which the working directory is another.
// Exit code 0 when every input ran; 2 for a usage error or an empty corpus.
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Present when the sanitizers are linked in: called before they end the process.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadFile(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The quoted word of a dictionary line; empty for comments and blank lines.
Bytes DictionaryWord(const std::string& line) {
    Bytes word;
    std::size_t open = line.find('"'), close = line.rfind('"');
    if (line.empty() || line[0] == '#' || open == std::string::npos || close <= open) return word;
    for (std::size_t i = open + 1; i < close; ++i) {
        if (line[i] != '\\' || i + 1 >= close) {
            word.push_back(static_cast<uint8_t>(line[i]));
        } else if (line[i + 1] == 'x' && i + 3 < close && HexDigit(line[i + 2]) >= 0 && HexDigit(line[i + 3]) >= 0) {
            word.push_back(static_cast<uint8_t>(HexDigit(line[i + 2]) * 16 + HexDigit(line[i + 3])));
            i += 3;
        } else {
            word.push_back(static_cast<uint8_t>(line[++i]));
        }
    }
    return word;
}

std::vector<Bytes> ReadDictionary(const std::string& path) {
    std::vector<Bytes> words;
    std::ifstream f(path);
    for (std::string line; std::getline(f, line);)
        if (Bytes w = DictionaryWord(line); !w.empty()) words.push_back(w);
    return words;
}

// One random change: a bit, a byte, a 16- or 32-bit field set to an edge
// value (often in the first 128 bytes, where the headers and first records
// lie), bytes inserted, removed or repeated, a dictionary word inserted or
// written over, or the end cut off.
void Mutate(Bytes& b, std::mt19937& rng, const std::vector<Bytes>& dict) {
    auto pick = [&](std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    static const uint32_t edges[] = {0,      1,      2,      7,      8,       0x7F,       0x80,       0xFF,      0x100,
                                     0x7FFF, 0x8000, 0xFFFE, 0xFFFF, 0x10000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
    auto at = [&]() { return pick(2) ? pick(std::min<std::size_t>(b.size() + 1, 128)) : pick(b.size() + 1); };
    switch (pick(9)) {
    case 0:
        if (!b.empty()) b[pick(b.size())] ^= static_cast<uint8_t>(1u << pick(8));
        break;
    case 1:
        if (!b.empty()) b[pick(b.size())] = static_cast<uint8_t>(rng());
        break;
    case 2: {
        std::size_t width = pick(2) ? 2 : 4, p = at();
        uint32_t v = edges[pick(std::size(edges))];
        if (b.size() < p + width) b.resize(p + width);
        for (std::size_t k = 0; k < width; ++k) b[p + k] = static_cast<uint8_t>(v >> (8 * k));
        break;
    }
    case 3: {
        std::size_t p = pick(b.size() + 1), n = 1 + pick(64);
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(p), n, static_cast<uint8_t>(rng()));
        break;
    }
    case 4:
        if (!b.empty()) {
            std::size_t p = pick(b.size()), n = std::min(b.size() - p, 1 + pick(64));
            b.erase(b.begin() + static_cast<std::ptrdiff_t>(p), b.begin() + static_cast<std::ptrdiff_t>(p + n));
        }
        break;
    case 5:
        if (!b.empty() && b.size() < (1u << 16)) {
            std::size_t p = pick(b.size()), n = std::min(b.size() - p, 1 + pick(256));
            Bytes part(b.begin() + static_cast<std::ptrdiff_t>(p), b.begin() + static_cast<std::ptrdiff_t>(p + n));
            b.insert(b.begin() + static_cast<std::ptrdiff_t>(pick(b.size() + 1)), part.begin(), part.end());
        }
        break;
    case 6:
    case 7:
        if (!dict.empty()) {
            const Bytes& w = dict[pick(dict.size())];
            std::size_t p = pick(b.size() + 1);
            if (pick(2)) {
                b.insert(b.begin() + static_cast<std::ptrdiff_t>(p), w.begin(), w.end());
            } else {
                if (b.size() < p + w.size()) b.resize(p + w.size());
                std::copy(w.begin(), w.end(), b.begin() + static_cast<std::ptrdiff_t>(p));
            }
        }
        break;
    default: b.resize(pick(b.size() + 1)); break;
    }
}

// The input being run, written to ./crash-input when it ends the process
// (a sanitizer report or an abort), so that it can be added to the corpus.
const Bytes* running = nullptr;

void KeepRunningInput() {
    if (!running) return;
    if (std::FILE* f = std::fopen("crash-input", "wb")) {
        std::fwrite(running->data(), 1, running->size(), f);
        std::fclose(f);
        std::fprintf(stderr, "the input is kept in crash-input (%zu bytes)\n", running->size());
    }
    running = nullptr;
}

// A target must leave the working directory as it found it: libFuzzer
// reads the corpus and writes its findings by paths relative to it.
void Run(const Bytes& input) {
    static const std::filesystem::path home = std::filesystem::current_path();
    running = &input;
    LLVMFuzzerTestOneInput(input.data(), input.size());
    if (std::filesystem::current_path() != home) {
        std::fprintf(stderr, "the target changed the working directory to %s\n",
                     std::filesystem::current_path().c_str());
        std::filesystem::current_path(home);
        std::abort();
    }
    running = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR [--mutations N] [--seed S] [--dict FILE]\n", argv[0]);
        return 2;
    }
    long mutations = 0;
    unsigned seed = 1;
    std::vector<Bytes> dict;
    for (int i = 2; i + 1 < argc; i += 2) {
        std::string opt = argv[i];
        if (opt == "--mutations") mutations = std::stol(argv[i + 1]);
        else if (opt == "--seed") seed = static_cast<unsigned>(std::stoul(argv[i + 1]));
        else if (opt == "--dict") dict = ReadDictionary(argv[i + 1]);
        else {
            std::fprintf(stderr, "%s: unknown option %s\n", argv[0], argv[i]);
            return 2;
        }
    }
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(argv[1]))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "%s: no corpus files in %s\n", argv[0], argv[1]);
        return 2;
    }
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(KeepRunningInput);
    std::signal(SIGABRT, [](int) { KeepRunningInput(); });
    std::vector<Bytes> corpus;
    for (const auto& f : files) {
        corpus.push_back(ReadFile(f));
        Run(corpus.back());
    }
    std::mt19937 rng(seed);
    for (long n = 0; n < mutations; ++n) {
        Bytes input = corpus[rng() % corpus.size()];
        for (unsigned k = 1 + rng() % 4; k > 0; --k) Mutate(input, rng, dict);
        Run(input);
    }
    std::printf("%zu corpus files and %ld mutated inputs ran\n", files.size(), mutations);
    return 0;
}
