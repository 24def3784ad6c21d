#include "runtime/programdir.h"

#include "platform/programfile.h"
#include "util/textutil.h"

std::string ProgramDir;

namespace {
std::string overrideDir;
}

void OverrideProgramDir(const std::string& dir) { overrideDir = dir; }

void InitProgramDir() {
    if (!overrideDir.empty()) {
        ProgramDir = overrideDir;
        return;
    }
    ProgramDir = AddBackslash(DirectoryOf(platform::executablePath()));
}
