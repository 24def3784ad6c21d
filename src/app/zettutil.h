// zettutil, the companion command: lists, checks and exports the card file
// of a program folder from the shell, and shows what printing or faxing a
// letter puts out. Only import and compact write into the folder; it never
// starts the terminal.
#pragma once
#include <ostream>
#include <string>
#include <vector>

// Runs zettutil with its arguments (without the program name). Returns the
// exit code: 0 done, 1 check found problems (compact: a damaged card file),
// 2 usage error, a folder that cannot be read, a card file that cannot be
// written or is in use by zett (with one line on err). print and fax write their raw
// bytes to the file descriptor rawOut (standard output) instead of out.
int RunZettUtil(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, int rawOut = 1);
