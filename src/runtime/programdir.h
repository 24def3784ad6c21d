// The program's directory: every file of the program is opened as
// ProgramDir + name. It ends in a separator.
#pragma once
#include <string>

extern std::string ProgramDir;

// Sets ProgramDir from the path of the running program file.
void InitProgramDir();
// Makes InitProgramDir use this folder instead (tests run the program on a
// folder of their own); empty goes back to the program file's folder.
void OverrideProgramDir(const std::string& dir);
