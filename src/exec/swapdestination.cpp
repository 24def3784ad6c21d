/*
 * Decides where the memory image goes and records the choice in the globals Swap and SwapFile.
 * PrepareSwap works out the size first, because PrepareExpandedMemory and PrepareSwapFile both
 * size their request from Swap.bytesToSwap. Each of the two sets its allocated flag only once
 * everything else has succeeded, so a failed try with expanded memory leaves the way open for the
 * file. While a flag is set PrepareSwap refuses, until ReleaseSwap has cleared it.
 */
#include "exec/swapdestination.h"

#include <limits>

#include "exec/runswapped.h"
#include "platform/diskinfo.h"
#include "platform/drives.h"
#include "platform/expandedmemory.h"
#include "platform/fileattributes.h"
#include "platform/programimage.h"
#include "util/textutil.h"

SwapAllocation Swap;
platform::DosFile SwapFile;

namespace {

constexpr std::size_t kMaxSwapName = 79;

bool CreateSwapFile(const std::string& name) {
    // A file left by an interrupted run may be read-only: clear that first.
    platform::setFileAttributes(name, 0);
    SwapFile.assign(name);
    SwapFile.rewrite(1);
    if (platform::ioResult() != 0) return false;
    platform::setFileAttributes(name, platform::kAttrHidden | platform::kAttrSystem);
    // Open it again for reading and writing; the handle is not inherited
    // by the child.
    SwapFile.close();
    platform::ioResult();
    SwapFile.reset(1);
    return platform::ioResult() == 0;
}

bool PrepareSwapFile(const std::string& name) {
    if (name.empty()) return false;
    std::string kept = name.substr(0, kMaxSwapName);
    // A name without a drive prefix is judged by the current drive, where 0 gives A. The prefix
    // letter is raised to upper case because ClassifyFloppy rejects characters outside A to Z.
    char drive =
        kept.size() >= 2 && kept[1] == ':' ? UpperChar(kept[0]) : static_cast<char>('A' + platform::currentDrive());
    if (IsFloppyDrive(drive)) return false;
    // The free space must exceed the image: with 300000 bytes to swap, exactly 300000 free bytes
    // are refused.
    if (platform::freeSpaceFor(kept) <= Swap.bytesToSwap) return false;
    if (!CreateSwapFile(kept)) return false;
    Swap.fileName = kept;
    Swap.fileAllocated = true;
    return true;
}

bool PrepareExpandedMemory() {
    if (!ExpandedMemoryPresent()) return false;
    uint16_t segment = 0;
    if (platform::emsPageFrame(segment) != 0 || segment == 0) return false;
    // Rounds up to whole pages: at 16384 bytes a page, 40000 bytes give 56383 / 16384 = 3 pages.
    uint32_t pages = (static_cast<uint32_t>(Swap.bytesToSwap) + platform::kEmsPageBytes - 1) / platform::kEmsPageBytes;
    if (pages > 0xFFFF) return false;
    uint16_t handle = 0;
    if (platform::emsAllocatePages(static_cast<uint16_t>(pages), handle) != 0) return false;
    Swap.emsHandle = handle;
    Swap.emsFrameSegment = segment;
    Swap.emsAllocated = true;
    return true;
}

// One step of the classification; an aliased letter is followed at most
// once per drive, so that a loop of aliases ends.
bool ClassifyFloppy(char letter, int hops) {
    if (letter < 'A' || letter > 'Z' || hops > 26) return false;
    const uint8_t drive = static_cast<uint8_t>(letter - 'A');
    platform::DriveDescription d = platform::describeDrive(drive);
    if (!d.parameters) return false;
    const platform::DriveParameterBlock& p = *d.parameters;
    uint8_t media = d.allocationMedia;
    if (platform::dosVersion().major == 4 && media == 0xFF) media = p.media;
    // A block that names another drive marks an alias: when B reports drive 0, A is classified in
    // its place.
    if (p.drive != drive) return ClassifyFloppy(static_cast<char>('A' + p.drive), hops + 1);
    if (p.fatCount == 1) return false;  // RAM disk
    if (media == 0xF8) return false;    // fixed disk
    // This has to come before the next test, which would accept 0xFD whatever the size of its FAT.
    if (media == 0xFD && p.sectorsPerFat != 2) return false;
    if (media >= 0xF9) return true;                    // 360 KB, 720 KB, 1.2 MB and other floppy formats
    return media == 0xF0 && p.highestCluster == 2848;  // 1.44 MB
}

}  // namespace

bool ExpandedMemoryPresent() {
    platform::EmmDeviceInfo info = platform::emmDeviceInfo();
    if (!info.opened || !info.characterDevice || !info.outputReady) return false;
    platform::DosVersion v = platform::dosVersion();
    bool remoteKnown = v.major > 3 || (v.major == 3 && v.minor >= 10);
    return !(remoteKnown && info.remote);
}

bool IsFloppyDrive(char letter) { return ClassifyFloppy(letter, 0); }

bool PrepareSwap(uint32_t heapTop, const std::string& name) {
    if (Swap.emsAllocated || Swap.fileAllocated) return false;
    // Signed 64-bit arithmetic makes a heap top below the region come out negative instead of
    // wrapping to a huge size.
    int64_t bytes = static_cast<int64_t>(heapTop) - static_cast<int64_t>(platform::swapRegionStart());
    if (bytes <= 0 || bytes > std::numeric_limits<int32_t>::max()) return false;
    Swap.bytesToSwap = static_cast<int32_t>(bytes);
    if (PrepareExpandedMemory()) {
        ShowSwapMessages = false;
        return true;
    }
    return PrepareSwapFile(name);
}

void ReleaseSwap() {
    if (Swap.emsAllocated) {
        platform::emsFreeHandle(Swap.emsHandle);
        Swap.emsAllocated = false;
    } else if (Swap.fileAllocated) {
        SwapFile.close();
        platform::ioResult();
        // Takes back the hidden and system attributes given at creation, once the file is closed
        // and before it is erased.
        platform::setFileAttributes(Swap.fileName, 0);
        platform::eraseFile(Swap.fileName);
        Swap.fileAllocated = false;
    }
}
