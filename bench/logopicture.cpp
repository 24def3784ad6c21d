/*
 * Draws the bitmap and converts it to PCX inside a static initialiser, so later calls only join
 * the path.
 */
#include "logopicture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

std::string LogoPicture(const char* extension) {
    static const std::filesystem::path dir = [] {
        std::filesystem::path d = std::filesystem::path(ZETT_BENCH_DATA_DIR) / "logo";
        std::filesystem::create_directories(d);
        std::ofstream pbm(d / "logo.pbm", std::ios::binary);
        pbm << "P4\n" << kLogoWidth << " " << kLogoHeight << "\n";
        for (int y = 0; y < kLogoHeight; ++y)
            for (int x = 0; x < kLogoWidth / 8; ++x) {
                // Rows come in bands of 40 whose last 12 stay blank; each x is one byte, eight
                // pixels.
                bool ink = (y / 40 + x / 12) % 3 == 0 && y % 40 < 28;
                pbm.put(static_cast<char>(ink ? (x * 37 + y * 11) % 256 : 0));
            }
        // Closing writes out the buffered rows before ppmtopcx reads the file.
        pbm.close();
        std::string cmd =
            "ppmtopcx '" + (d / "logo.pbm").string() + "' > '" + (d / "logo.pcx").string() + "' 2>/dev/null";
        if (std::system(cmd.c_str()) != 0) std::abort();
        return d;
    }();
    return (dir / (std::string("logo.") + extension)).string();
}
