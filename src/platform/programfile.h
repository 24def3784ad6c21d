// The running program file, whose folder holds the program's own files.
#pragma once
#include <string>

namespace platform {

// The full Linux path of the running program file; empty when unknown.
std::string executablePath();

}  // namespace platform
