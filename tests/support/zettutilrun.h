// Running zettutil's commands in the test process, with their output and
// exit code captured.
#pragma once
#include <sstream>
#include <string>
#include <vector>

#include "app/zettutil.h"

struct ZettutilOutcome {
    int code;
    std::string out, err;
};

// zettutil with these arguments (without the program name); print and fax
// write their raw bytes to standard output as in the real command.
inline ZettutilOutcome Zettutil(std::vector<std::string> args) {
    std::ostringstream out, err;
    int code = RunZettUtil(args, out, err);
    return {code, out.str(), err.str()};
}
