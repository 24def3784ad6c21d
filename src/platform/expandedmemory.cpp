/*
 * Emulates expanded memory with ordinary heap memory, all held in one Manager. A caller allocates
 * pages under a handle, maps them into the frame and reaches their bytes through emsFramePage.
 * Mapping copies no data: the frame only notes which page of which handle is visible in each of
 * its places.
 */
#include "platform/expandedmemory.h"

#include <array>
#include <map>
#include <vector>

namespace platform {

namespace {

constexpr uint16_t kFrameSegment = 0xE000;
constexpr uint16_t kDefaultFreePages = 2048;  // 32 MB
constexpr int kPhysicalPages = 4;

// What one physical page shows; handle and logical count only while mapped is true.
struct Mapping {
    uint16_t handle = 0;
    uint16_t logical = 0;
    bool mapped = false;
};
using Frame = std::array<Mapping, kPhysicalPages>;

// handles holds the pages of each handle, indexed by logical page, and saved holds at most one
// copy of the frame for each handle.
struct Manager {
    bool present = true;
    uint16_t freePages = kDefaultFreePages;
    bool mappingFails = false;
    uint16_t nextHandle = 1;
    std::map<uint16_t, std::vector<std::vector<uint8_t>>> handles;
    std::map<uint16_t, Frame> saved;
    Frame frame{};
};

Manager ems;

}  // namespace

EmmDeviceInfo emmDeviceInfo() {
    if (!ems.present) return {};
    return {true, true, true, false};
}

uint8_t emsPageFrame(uint16_t& segment) {
    segment = ems.present ? kFrameSegment : 0;
    // Without a manager the segment is set to 0 as well as the error returned.
    return ems.present ? 0 : 0x80;
}

uint8_t emsAllocatePages(uint16_t pages, uint16_t& handle) {
    if (!ems.present) return 0x80;
    if (pages == 0) return 0x89;
    if (pages > ems.freePages) return 0x88;
    // The handle is written only on success. With 2048 pages free, asking for 4 leaves 2044, and
    // the new pages start out as zeros.
    handle = ems.nextHandle++;
    ems.handles[handle].assign(pages, std::vector<uint8_t>(kEmsPageBytes));
    ems.freePages = static_cast<uint16_t>(ems.freePages - pages);
    return 0;
}

uint8_t emsMapPage(uint16_t handle, uint16_t logical, uint8_t physical) {
    auto it = ems.handles.find(handle);
    if (it == ems.handles.end()) return 0x83;
    // Comes after the handle check, so a wrong handle still gives 83h while mapping is made to
    // fail.
    if (ems.mappingFails) return 0x80;
    if (physical >= kPhysicalPages) return 0x8B;
    // Logical pages count from 0: a handle of 4 pages accepts 0 to 3.
    if (logical >= it->second.size()) return 0x8A;
    ems.frame[physical] = {handle, logical, true};
    return 0;
}

uint8_t emsFreeHandle(uint16_t handle) {
    auto it = ems.handles.find(handle);
    if (it == ems.handles.end()) return 0x83;
    ems.freePages = static_cast<uint16_t>(ems.freePages + it->second.size());
    // Takes the handle's pages out of the frame before they are erased, as emsFramePage looks up a
    // mapped handle without checking that it exists.
    for (Mapping& m : ems.frame)
        if (m.mapped && m.handle == handle) m = Mapping{};
    ems.handles.erase(it);
    ems.saved.erase(handle);
    return 0;
}

uint8_t emsSaveMapping(uint16_t handle) {
    if (!ems.handles.count(handle)) return 0x83;
    if (ems.saved.count(handle)) return 0x8D;
    // Saves all four places of the frame, whichever handles they show; the handle is just the key.
    ems.saved[handle] = ems.frame;
    return 0;
}

uint8_t emsRestoreMapping(uint16_t handle) {
    if (!ems.handles.count(handle)) return 0x83;
    auto it = ems.saved.find(handle);
    if (it == ems.saved.end()) return 0x8E;
    ems.frame = it->second;
    // A saved mapping serves once: a second restore without a new save gives 8Eh.
    ems.saved.erase(it);
    return 0;
}

uint8_t* emsFramePage(uint16_t segment, uint8_t physical) {
    if (segment != kFrameSegment || physical >= kPhysicalPages) return nullptr;
    const Mapping& m = ems.frame[physical];
    if (!m.mapped) return nullptr;
    // Points into the page's own storage, so a page mapped in two places shows the same bytes in
    // both. The pointer holds until the handle is freed or the manager is reset.
    return ems.handles[m.handle][m.logical].data();
}

void setEmsPresent(bool present) { ems.present = present; }
void setEmsFreePages(uint16_t pages) { ems.freePages = pages; }
uint16_t emsFreePages() { return ems.freePages; }
int emsHandlesInUse() { return static_cast<int>(ems.handles.size()); }
void setEmsMappingFails(bool fails) { ems.mappingFails = fails; }
// Drops all handles, their pages and the saved mappings, and starts numbering at 1 again.
void resetExpandedMemory() { ems = Manager{}; }

}  // namespace platform
