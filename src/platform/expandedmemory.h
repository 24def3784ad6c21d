// The expanded memory manager: an emulated LIM manager of 16 KB pages with
// a page frame of four physical pages. It is present by default; tests can
// take it away, limit its free pages or make page mapping fail.
// Status codes are the manager's: 0 done, 80h internal error, 83h invalid
// handle, 87h/88h not enough pages, 8Ah logical page out of range,
// 8Bh physical page out of range, 8Dh/8Eh mapping already saved / not saved.
#pragma once
#include <cstdint>

namespace platform {

constexpr uint32_t kEmsPageBytes = 16384;

// What opening the device "EMMXXXX0" and asking about it tells.
struct EmmDeviceInfo {
    bool opened = false;           // the device could be opened for reading and writing
    bool characterDevice = false;  // device information: a character device
    bool outputReady = false;      // output status: ready
    bool remote = false;           // a network device
};
EmmDeviceInfo emmDeviceInfo();

uint8_t emsPageFrame(uint16_t& segment);                                  // 41h
uint8_t emsAllocatePages(uint16_t pages, uint16_t& handle);               // 43h
uint8_t emsMapPage(uint16_t handle, uint16_t logical, uint8_t physical);  // 44h
uint8_t emsFreeHandle(uint16_t handle);                                   // 45h
uint8_t emsSaveMapping(uint16_t handle);                                  // 47h
uint8_t emsRestoreMapping(uint16_t handle);                               // 48h
// The bytes of a physical page of the frame at segment (the page that is
// mapped there); null when nothing is mapped.
uint8_t* emsFramePage(uint16_t segment, uint8_t physical);

// Test controls.
void setEmsPresent(bool present);
void setEmsFreePages(uint16_t pages);
uint16_t emsFreePages();
int emsHandlesInUse();
// Every page mapping from now on fails with status 80h.
void setEmsMappingFails(bool fails);
void resetExpandedMemory();

}  // namespace platform
