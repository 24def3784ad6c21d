// The console: lines the program writes outside its screen (the messages of
// an unusable configuration). While the terminal shows the full screen they
// are kept, and printed on standard output, in UTF-8, once it is given back.
#pragma once
#include <string_view>

namespace platform {

void consoleWrite(std::string_view cp437Text);
// Prints what was kept (called when the terminal is normal again).
void flushConsole();
// True while the full-screen terminal owns standard output.
void setConsoleHeld(bool held);

}  // namespace platform
