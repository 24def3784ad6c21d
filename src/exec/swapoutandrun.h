// The resident part's routine: copies the swap region out to the prepared
// destination, shrinks the program's memory block, runs the program,
// grows the block back and copies the region in again.
#pragma once
#include <cstdint>
#include <string>

// Returns 0 when the program ran, 1 when the region could not be copied
// out or the block not shrunk, else the DOS error code of the start. Ends
// the process with exit code 1 when the region cannot be brought back.
int16_t SwapOutAndRun(const std::string& programPath, const std::string& commandTail);
