// zett's command line. The program itself takes no arguments; --help and
// --version answer from the shell without touching the terminal or a file.
#pragma once
#include <ostream>
#include <string>
#include <vector>

// Returns -1 when the program is to start (no arguments), else the exit
// code after the text is written: 0 for --help and --version, 2 with the
// usage on err for anything else. executable is the running program file,
// whose folder the help names.
int ZettCommandLine(const std::vector<std::string>& args, const std::string& executable, std::ostream& out,
                    std::ostream& err);

// One line for the help texts of zett and zettutil: the program folder the
// rule gives now and why.
std::string ProgramFolderLine(const std::string& executable);
