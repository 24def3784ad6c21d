// zettutil, the companion command: lists, checks and exports the card file
// of a program folder from the shell. It reads only; it starts neither the
// terminal nor the machine.
#pragma once
#include <ostream>
#include <string>
#include <vector>

// Runs zettutil with its arguments (without the program name). Returns the
// exit code: 0 done, 1 check found problems, 2 usage error or a folder that
// cannot be read (with one line on err).
int RunZettUtil(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
