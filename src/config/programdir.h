// The program's directory: every file of the program is opened as
// ProgramDir + name. It ends in a separator.
#pragma once
#include <string>

extern std::string ProgramDir;

// Sets ProgramDir from the path of the running program file.
void InitProgramDir();
