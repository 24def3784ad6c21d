// Fuzz target of the configuration: the input is ZETT.CFG. It is loaded
// and checked as at start-up (a problem that would stop the program ends
// the input), the active colours filled, and saved back.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "config/configfile.h"
#include "fuzzenv.h"
#include "platform/files.h"
#include "runtime/programdir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzMachine();
    WriteFuzzFile("ZETT.CFG", std::string_view(reinterpret_cast<const char*>(data), size));
    // A configuration that zett would stop on ends the input.
    if (LoadConfiguration().any()) return 0;
    FillActiveColours();
    // A loaded configuration is a whole record of the right version.
    if (ConfigRecord.ConfigVersion != 3 || platform::fileSizeBytes(ProgramDir + "ZETT.CFG") != 1780) std::abort();
    (void)SaveConfiguration();
    return 0;
}
