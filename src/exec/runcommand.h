// Running one command line through the command interpreter with the
// terminal handed over, as the fax path runs its batch file.
#pragma once
#include <cstdint>
#include <string>

// Runs commandLine through the command interpreter named by COMSPEC (its
// first 63 characters), with the first 123 characters of the line, and
// waits for it. The child has the terminal and the break keys while it
// runs; Ctrl-C and Ctrl-Break do nothing to the program meanwhile.
// Returns 0 when the interpreter was started and has ended (the command's
// own exit code is not looked at), else the DOS error code of the start:
// 2 file not found (COMSPEC not set or naming a missing file, or a command
// the shell could not find), 5 access denied, 8 not enough memory,
// 11 invalid format.
int16_t RunCommand(const std::string& commandLine);

// Module start-up: a batch file named first on a command line and missing
// in the current directory is then looked for in the program folder and
// the share folder.
void InitExecModule();
void ResetExec();
