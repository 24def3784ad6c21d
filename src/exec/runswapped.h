// Running a command with the program swapped out: the program's image
// above its resident part goes to expanded memory or, failing that, to a
// swap file while the command interpreter runs one command line.
#pragma once
#include <cstdint>
#include <string>

// Runs commandLine (at most 255 characters) through the command
// interpreter named by COMSPEC, with "/C". swapFileName (its first 79
// characters) is the swap file used when expanded memory cannot take the
// image. Returns 0 when the interpreter was started and has ended, 1 when
// the image could not be copied out or the memory block not shrunk, the DOS
// error code of starting the interpreter (2 when COMSPEC is not set or names
// a missing file), or -5 when no swap destination could be prepared. When
// the image cannot be brought back, the program ends with exit code 1.
int16_t RunSwapped(const std::string& commandLine, const std::string& swapFileName);

// On at program start; switched off for good once expanded memory is used.
extern bool ShowSwapMessages;

// Module start-up: clears the allocation state and chains the exit handler
// that releases the swap destination however the program ends. A batch file
// named first on a command line and missing in the current directory is
// then looked for in the program folder and the share folder.
void InitExecModule();
void ResetExec();
