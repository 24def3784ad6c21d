/*
 * Converts text to UTF-8 and collects it in one buffer, which goes to standard output at once, or
 * when the hold ends.
 */
#include "platform/console.h"

#include <unistd.h>

#include <string>

#include "platform/cp437.h"

namespace platform {

namespace {
std::string kept;
bool held = false;

void writeOut(const std::string& s) {
    std::size_t done = 0;
    while (done < s.size()) {
        ssize_t w = ::write(STDOUT_FILENO, s.data() + done, s.size() - done);
        if (w <= 0) break;
        done += static_cast<std::size_t>(w);
    }
}
}  // namespace

void consoleWrite(std::string_view text) {
    kept += cp437ToUtf8(text);
    if (!held) flushConsole();
}

// Does not look at held, so a direct call prints even during a hold.
void flushConsole() {
    if (kept.empty()) return;
    writeOut(kept);
    kept.clear();
}

void setConsoleHeld(bool h) {
    held = h;
    if (!held) flushConsole();
}

}  // namespace platform
