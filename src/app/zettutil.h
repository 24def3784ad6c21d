// zettutil, the companion command: lists, checks and exports the card file
// of a program folder from the shell, and shows what printing or faxing a
// letter puts out. It writes nothing into the folder and never starts the
// terminal.
#pragma once
#include <ostream>
#include <string>
#include <vector>

// Runs zettutil with its arguments (without the program name). Returns the
// exit code: 0 done, 1 check found problems, 2 usage error or a folder that
// cannot be read (with one line on err). print and fax write their raw
// bytes to the file descriptor rawOut (standard output) instead of out.
int RunZettUtil(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, int rawOut = 1);
