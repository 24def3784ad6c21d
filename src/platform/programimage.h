// The program's memory as DOS holds it: one memory block from the program
// segment prefix up, a resident part of 22 KB (the prefix, the main code
// and the swap stub), then the swap region up to the top of the used heap.
//
// Linux keeps the program in virtual memory and needs no room made for a
// child, so nothing real is released. The swap region is a stand-in: a
// byte block as large as the memory the program has in use now (its static
// data and the heap blocks the allocator counts as in use), filled with a
// pattern when it is measured. Shrinking the memory block overwrites the
// released part, as a child would; the swap code must copy the region out
// and back, and imageIntact() tells whether it came back byte for byte.
// Addresses are linear (segment * 16 + offset).
#pragma once
#include <cstdint>

namespace platform {

// The first byte after the resident part.
uint32_t swapRegionStart();
// The top of the used heap now; measures the program's memory and lays a
// fresh stand-in region of that size.
uint32_t currentHeapTop();
// The byte at a linear address of the swap region; null outside it.
uint8_t* imageBytes(uint32_t linear);
// The region holds the pattern laid by the last currentHeapTop().
bool imageIntact();

// The program's memory block (function 4Ah): its size in paragraphs, and
// a resize that returns the DOS error code (0 = done, 8 = not enough memory).
uint32_t programBlockStart();
uint32_t programBlockParagraphs();
int resizeProgramBlock(uint32_t paragraphs);

// Test controls: make shrinking or growing the block fail; a region size
// to use instead of the measured one (0 = measure).
void setProgramBlockResizeFails(bool shrink, bool grow);
void setImageSizeForTests(uint32_t bytes);
void resetProgramImage();

}  // namespace platform
