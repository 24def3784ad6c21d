/*
 * Keeps a model of the program's memory block in one shared Image. currentHeapTop() must come
 * first: it sizes the region, fills it with a pattern and sets the block's size. Swap code then
 * copies bytes through imageBytes(), resizeProgramBlock() wipes what a smaller block gives up, and
 * imageIntact() compares the region with the pattern again.
 */
#include "platform/programimage.h"

#include <malloc.h>

#include <cstring>
#include <vector>

#ifdef __SANITIZE_ADDRESS__
// The sanitizer's allocator replaces the C library's and counts for itself.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

// The linker's marks around the static data and the uninitialised data.
extern "C" char __data_start[], end[];

namespace platform {

namespace {

constexpr uint32_t kBlockStart = 0x0B000;  // program segment prefix at 0B00h
constexpr uint32_t kResidentBytes = 22 * 1024;
// 0xB000 + 22528 = 0x10800.
constexpr uint32_t kRegionStart = kBlockStart + kResidentBytes;
// Keeps the top of the region within a signed 32-bit number.
constexpr uint32_t kMaxRegion = 0x7FFFFFFF - kRegionStart;

struct Image {
    std::vector<uint8_t> region;
    uint32_t seed = 0;
    uint32_t blockParagraphs = 0;
    bool shrinkFails = false, growFails = false;
    uint32_t sizeForTests = 0;
};

Image img;

uint64_t heapInUse() {
#ifdef __SANITIZE_ADDRESS__
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

uint32_t measureRegion() {
    if (img.sizeForTests) return img.sizeForTests;
    uint64_t bytes = static_cast<uint64_t>(end - __data_start) + heapInUse();
    return bytes > kMaxRegion ? kMaxRegion : static_cast<uint32_t>(bytes);
}

// Mixes the position with the seed, so bytes put back at a wrong place or left from an earlier
// measurement are very likely to differ.
uint8_t pattern(uint32_t seed, uint32_t i) {
    uint32_t x = (i + 1) * 0x9E3779B1u ^ seed * 0x85EBCA77u;
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    return static_cast<uint8_t>(x);
}

// Rounds up: 17 bytes take 2 paragraphs.
uint32_t paragraphsFor(uint32_t bytes) { return (bytes + 15) / 16; }

}  // namespace

uint32_t swapRegionStart() { return kRegionStart; }

uint32_t currentHeapTop() {
    uint32_t size = measureRegion();
    img.region.assign(size, 0);
    // A new seed for each measurement gives a new pattern, so an old copy does not pass as the
    // current one.
    ++img.seed;
    for (uint32_t i = 0; i < size; ++i) img.region[i] = pattern(img.seed, i);
    img.blockParagraphs = paragraphsFor(kResidentBytes + size);
    return kRegionStart + size;
}

uint8_t* imageBytes(uint32_t linear) {
    // The first test also keeps the subtraction from wrapping around. The pointer holds until the
    // region is laid anew.
    if (linear < kRegionStart || linear - kRegionStart >= img.region.size()) return nullptr;
    return img.region.data() + (linear - kRegionStart);
}

bool imageIntact() {
    for (uint32_t i = 0; i < img.region.size(); ++i)
        if (img.region[i] != pattern(img.seed, i)) return false;
    return true;
}

uint32_t programBlockStart() { return kBlockStart; }
uint32_t programBlockParagraphs() { return img.blockParagraphs; }

// An unchanged size counts as growing. At 1408 paragraphs (22528 bytes) just the resident part
// stays and the whole region is zeroed; growing again does not bring the bytes back.
int resizeProgramBlock(uint32_t paragraphs) {
    bool shrinking = paragraphs < img.blockParagraphs;
    if (shrinking ? img.shrinkFails : img.growFails) return 8;
    // The released memory is the child's now: what the region held there is gone.
    uint64_t keep = static_cast<uint64_t>(paragraphs) * 16;
    uint64_t keepInRegion = keep > kResidentBytes ? keep - kResidentBytes : 0;
    if (keepInRegion < img.region.size())
        std::memset(img.region.data() + keepInRegion, 0, img.region.size() - keepInRegion);
    img.blockParagraphs = paragraphs;
    return 0;
}

void setProgramBlockResizeFails(bool shrink, bool grow) {
    img.shrinkFails = shrink;
    img.growFails = grow;
}

void setImageSizeForTests(uint32_t bytes) { img.sizeForTests = bytes; }

void resetProgramImage() { img = Image{}; }

}  // namespace platform
