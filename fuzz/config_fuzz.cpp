// Fuzz target of the configuration: the input is ZETT.CFG. It is loaded
// and checked as at start-up (a stop of the program for a wrong version or
// size ends the input), the active colours filled, and saved back.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "config/configfile.h"
#include "fuzzenv.h"
#include "platform/files.h"
#include "runtime/programdir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzMachine();
    CatchProgramStop();
    WriteFuzzFile("ZETT.CFG", std::string_view(reinterpret_cast<const char*>(data), size));
    try {
        LoadConfiguration();
    } catch (const ProgramStopped&) { return 0; }
    // A loaded configuration is a whole record of the right version.
    if (ConfigRecord.ConfigVersion != 3 || platform::fileSizeBytes(ProgramDir + "ZETT.CFG") != 1780) std::abort();
    SaveConfiguration();
    return 0;
}
