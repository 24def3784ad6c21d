/*
 * Writes bytes to standard error, or appends them to a string while one is set as the sink.
 */
#include "platform/standarderror.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {
// Not owned: the string must live until another sink or null is set.
std::string* capture = nullptr;
}

void writeStandardError(std::string_view bytes) {
    if (capture) {
        capture->append(bytes);
        return;
    }
    while (!bytes.empty()) {
        ssize_t w = ::write(STDERR_FILENO, bytes.data(), bytes.size());
        if (w < 0 && errno == EINTR) continue;
        // The rest is dropped silently.
        if (w <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(w));
    }
}

void captureStandardError(std::string* sink) { capture = sink; }

}  // namespace platform
