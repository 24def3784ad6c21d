// Fuzz target of the message catalogue: the input is ZETT.MSG. It is
// loaded, every message number is looked up and the answer key sets are
// made from the question messages.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzzenv.h"
#include "runtime/catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzMachine();
    WriteFuzzFile("ZETT.MSG", std::string_view(reinterpret_cast<const char*>(data), size));
    LoadCatalogue("ZETT");
    // A message is one line of at most 255 characters.
    for (int n = -1; n <= 1501; ++n)
        if (Message(n).size() > 255) std::abort();
    CharSet set;
    for (int n : {0, 1, 2, 3, 901, 928, 1500}) KeySetFromMessage(n, set);
    return 0;
}
