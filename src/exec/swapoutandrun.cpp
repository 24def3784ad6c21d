/*
 * Carries the program through the time in which most of its image may be overwritten by a child.
 * SwapOutAndRun sets the order: CopyRegion out, RunInResidentPart, CopyRegion back in, with break
 * signals diverted around both copies. It relies on PrepareSwap having filled Swap, whose
 * emsAllocated flag selects expanded memory or SwapFile. A failed copy out simply returns with the
 * image still in place, but a failure to regrow the block or to bring the image back halts the
 * process.
 */
#include "exec/swapoutandrun.h"

#include <algorithm>
#include <cstring>

#include "exec/runswapped.h"
#include "exec/swapdestination.h"
#include "platform/childprogram.h"
#include "platform/exitchain.h"
#include "platform/expandedmemory.h"
#include "platform/machine.h"
#include "platform/programimage.h"
#include "platform/standarderror.h"

namespace {

constexpr uint32_t kFilePiece = 32768;
constexpr std::size_t kMaxProgramPath = 63;
constexpr std::size_t kMaxTail = 126;

const std::string kSwappingOut = "Swapping out...";
// The 15 blanks cover the 15 characters of the message above, and the second carriage return
// leaves the cursor at the start of the row.
const std::string kWipeOut = "\r" + std::string(15, ' ') + "\r";
const std::string kSwappingIn = "\r\nSwapping in...";
const std::string kWipeIn = "\r" + std::string(14, ' ') + "\r";

void ShowMessage(const std::string& bytes) {
    if (ShowSwapMessages) platform::writeStandardError(bytes);
}

uint8_t* RegionAt(uint32_t offset) { return platform::imageBytes(platform::swapRegionStart() + offset); }

// Copies the region to (out) or from expanded memory, one 16 KB logical
// page at a time through physical page 0, the mapping saved around it.
bool CopyExpanded(const SwapAllocation& a, bool out) {
    if (platform::emsSaveMapping(a.emsHandle) != 0) return false;
    bool ok = true;
    const uint32_t total = static_cast<uint32_t>(a.bytesToSwap);
    for (uint32_t done = 0, page = 0; ok && done < total; done += platform::kEmsPageBytes, ++page) {
        // The last page may be partial: 40000 bytes go as 16384, 16384 and 7232.
        const uint32_t n = std::min(platform::kEmsPageBytes, total - done);
        uint8_t* frame = nullptr;
        if (platform::emsMapPage(a.emsHandle, static_cast<uint16_t>(page), 0) == 0)
            frame = platform::emsFramePage(a.emsFrameSegment, 0);
        uint8_t* region = RegionAt(done);
        if (!frame || !region) ok = false;
        else if (out) std::memcpy(frame, region, n);
        else std::memcpy(region, frame, n);
    }
    // Runs even after a failed page, so that the mapping saved above is put back either way; a
    // failure here also fails the copy.
    if (platform::emsRestoreMapping(a.emsHandle) != 0) ok = false;
    return ok;
}

// Copies the region to (out) or from the swap file in 32 KB pieces.
bool CopyFile(const SwapAllocation& a, bool out) {
    SwapFile.seek(0);
    if (platform::ioResult() != 0) return false;
    const uint32_t total = static_cast<uint32_t>(a.bytesToSwap);
    for (uint32_t done = 0; done < total; done += kFilePiece) {
        const uint32_t n = std::min(kFilePiece, total - done);
        uint8_t* region = RegionAt(done);
        if (!region) return false;
        // Preset to n, so that a write is judged by ioResult alone, while a short read shows up as
        // a smaller count.
        uint32_t got = n;
        if (out) SwapFile.blockWrite(region, n);
        else SwapFile.blockRead(region, n, &got);
        if (platform::ioResult() != 0 || got != n) return false;
    }
    if (out) {
        // Commit the file to the disk before the memory is given away.
        SwapFile.flush();
        if (platform::ioResult() != 0) return false;
    }
    return true;
}

bool CopyRegion(const SwapAllocation& a, bool out) { return a.emsAllocated ? CopyExpanded(a, out) : CopyFile(a, out); }

struct CursorPlace {
    uint8_t column = 0, row = 0;
};

// Shrinks the block to the resident part, runs the program and grows the
// block back; the result stays 1 when the block cannot be shrunk.
int16_t RunInResidentPart(const std::string& programPath, const std::string& commandTail) {
    const uint32_t oldParagraphs = platform::programBlockParagraphs();
    const uint32_t residentEnd = platform::swapRegionStart() - platform::programBlockStart();
    // The size is in paragraphs of 16 bytes, rounded up so that the end of the resident part is
    // not cut off: 1000 bytes give 63.
    if (platform::resizeProgramBlock((residentEnd + 15) / 16) != 0) return 1;
    int16_t result = static_cast<int16_t>(
        platform::executeProgram(programPath.substr(0, kMaxProgramPath), commandTail.substr(0, kMaxTail)));
    // Without its old size the block has no room for the image, so there would be nothing to
    // return to.
    if (platform::resizeProgramBlock(oldParagraphs) != 0) platform::haltProgram(1);
    return result;
}

}  // namespace

int16_t SwapOutAndRun(const std::string& programPath, const std::string& commandTail) {
    const SwapAllocation state = Swap;
    int16_t result = 1;
    platform::divertBreakSignals();
    ShowMessage(kSwappingOut);
    if (!CopyRegion(state, true)) {
        ShowMessage(kWipeIn);
        platform::restoreBreakSignals();
        return result;
    }
    ShowMessage(kWipeOut);
    result = RunInResidentPart(programPath, commandTail);
    platform::divertBreakSignals();  // the child may have changed them
    CursorPlace cursor;
    if (ShowSwapMessages) {
        // Read before the message moves the cursor, so that it can go back to where the child left
        // it.
        platform::getCursorPosition(0, cursor.column, cursor.row);
        ShowMessage(kSwappingIn);
    }
    if (!CopyRegion(state, false) || !platform::imageIntact()) platform::haltProgram(1);
    if (ShowSwapMessages) {
        ShowMessage(kWipeIn);
        platform::setCursorPosition(0, cursor.column, cursor.row);
    }
    platform::restoreBreakSignals();
    return result;
}
