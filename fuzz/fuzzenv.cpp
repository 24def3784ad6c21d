/*
 * Gives fuzz targets a known starting state in one process: a single temporary program folder, a
 * freshly reset headless machine and helpers for files and screen comparison. The screen start
 * builds on the plain start and adds the catalogue, which has to be in the folder first. Files
 * written stay in the folder from one input to the next, so a target rewrites those its input
 * supplies.
 */
#include "fuzzenv.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "config/configfile.h"
#include "platform/exitchain.h"
#include "platform/headless.h"
#include "platform/headless.h"
#include "runtime/catalogue.h"
#include "runtime/programdir.h"
#include "testenv.h"
#include "tui/mouse.h"
#include "tui/screen.h"

namespace {

// Made on first use and removed by its destructor at normal exit; std::abort skips that.
TempProgramDir& Folder() {
    static TempProgramDir dir;
    return dir;
}

}  // namespace

const std::string& FuzzDir() { return Folder().path(); }

void StartFuzzMachine() {
    platform::startHeadless();
    ResetProgramState();
    // Set after the reset, so that the reset cannot undo it.
    ProgramDir = FuzzDir();
}

void StartFuzzTui() {
    StartFuzzMachine();
    // The initialiser runs on the first call only; later calls find the copy still in the folder.
    static const bool catalogueCopied = [] {
        std::ifstream in(ZETT_DATA_DIR "/ZETT.MSG", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        WriteFuzzFile("ZETT.MSG", bytes);
        return true;
    }();
    (void)catalogueCopied;
    StartDialogModules();
}

std::vector<uint8_t> ScreenBytes() {
    const uint8_t* s = platform::screenCells();
    return std::vector<uint8_t>(s, s + platform::screenCellBytes());
}

void AbortIfScreenChanged(const std::vector<uint8_t>& before, const char* what) {
    const std::vector<uint8_t> after = ScreenBytes();
    if (after == before) return;
    for (std::size_t i = 0; i < after.size() && i < before.size(); ++i)
        if (after[i] != before[i]) {
            // A cell takes two bytes and a row 160: byte 325 is column 3, row 3.
            std::fprintf(stderr, "%s changed the screen at column %zu, row %zu\n", what, i / 2 % 80 + 1, i / 160 + 1);
            break;
        }
    std::abort();
}

void WriteFuzzFile(const std::string& name, std::string_view bytes) {
    std::ofstream(FuzzDir() + name, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::pair<std::string_view, std::string_view> SplitInput(const uint8_t* data, size_t size) {
    if (size < 2) return {{}, {}};
    const char* bytes = reinterpret_cast<const char*>(data) + 2;
    size_t rest = size - 2;
    // A length beyond the input is cut to what is there: of 10 bytes starting 05 00, the parts are
    // 5 and 3 bytes; starting FF FF, 8 and 0. Both views point into data.
    size_t first = std::min<size_t>(rest, data[0] | (size_t(data[1]) << 8));
    return {std::string_view(bytes, first), std::string_view(bytes + first, rest - first)};
}

std::string JoinInput(std::string_view first, std::string_view second) {
    std::string out;
    // Only 16 bits of length are kept, so first may hold at most 65535 bytes if SplitInput is to
    // return the same parts.
    out += static_cast<char>(first.size() & 0xFF);
    out += static_cast<char>((first.size() >> 8) & 0xFF);
    out.append(first);
    out.append(second);
    return out;
}

void CatchProgramStop() {
    platform::setFinalCleanup([] { throw ProgramStopped{}; });
}
