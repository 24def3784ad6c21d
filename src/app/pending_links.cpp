// TEMPORARY while the pieces are being written in parallel: weak fallbacks
// so that the tree links before the help viewer, the boxes and the dates
// land. Removed as soon as the real definitions exist.
#include <cstdint>
#include <string_view>

__attribute__((weak)) void ShowHelp(int32_t) {}
__attribute__((weak)) void ErrorBox(std::string_view) {}
