// The standard error handle: raw bytes written as they are. Tests can
// collect them instead.
#pragma once
#include <string>
#include <string_view>

namespace platform {

void writeStandardError(std::string_view bytes);
// Collects what is written into sink from now on; null writes to the handle again.
void captureStandardError(std::string* sink);

}  // namespace platform
