// Fuzz target of the logo reader: the input is a picture file, read by
// ReadPcxHeader and printed by LogoPrint in every graphics mode at a few
// scales, with the printer bytes counted and dropped.
//
// Pictures that declare more than 64 KiB of rows, or more than kMaxRows
// rows (printed up to four times as tall), are only checked and not
// printed: they are valid work for the printer, just too slow to fuzz.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "fuzzenv.h"
#include "print/logoprint.h"
#include "print/pcxreader.h"

namespace {

constexpr uint64_t kMaxRows = 2048;

// The input goes to a file of its own, removed when the process ends.
struct PictureFile {
    std::string path;
    PictureFile() {
        std::random_device rd;
        auto name = "zett_pcx_fuzz_" + std::to_string(rd()) + ".pcx";
        path = (std::filesystem::temp_directory_path() / name).string();
    }
    ~PictureFile() {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
};

const std::string& PicturePath() {
    static const PictureFile file;
    return file.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream f(PicturePath(), std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    PcxHeader header;
    if (ReadPcxHeader(PicturePath(), header) != 0) return 0;
    uint64_t rows = uint64_t(uint16_t(header.yMax.get() - header.yMin.get())) + 1;
    if (rows > kMaxRows || rows * header.bytesPerLine.get() > (64u << 10)) return 0;

    DiscardSink sent;
    static const int16_t scales[][2] = {{100, 100}, {1, 1}, {250, 37}, {-5, 100}, {70, 400}};
    for (uint8_t mode = 0; mode <= 5; ++mode)
        for (uint8_t ibm = 0; ibm <= (mode == 2 ? 1 : 0); ++ibm)
            for (const auto& s : scales) LogoPrint(PicturePath(), s[0], s[1], {mode, ibm}, sent);
    return 0;
}
