// Where the image goes while a command runs: expanded memory or the swap
// file. PrepareSwap allocates, ReleaseSwap frees; between two commands
// nothing is held.
#pragma once
#include <cstdint>
#include <string>

#include "platform/files.h"

struct SwapAllocation {
    bool emsAllocated = false;
    uint16_t emsHandle = 0;
    uint16_t emsFrameSegment = 0;
    bool fileAllocated = false;
    std::string fileName;  // at most 79 characters
    int32_t bytesToSwap = 0;
};

extern SwapAllocation Swap;
// The open swap file while fileAllocated.
extern platform::DosFile SwapFile;

// Chooses and allocates a destination for the image from the swap region
// up to heapTop (a linear address). Expanded memory is tried first, then
// the swap file name.
bool PrepareSwap(uint32_t heapTop, const std::string& name);
void ReleaseSwap();
// The expanded memory manager is installed and usable.
bool ExpandedMemoryPresent();
// Drive letter names a floppy-disk drive.
bool IsFloppyDrive(char letter);
