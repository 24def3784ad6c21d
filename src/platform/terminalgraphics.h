// Asking the terminal of standard output what pictures it can show and
// how large its window is.
#pragma once
#include <optional>

#include "platform/terminalanswers.h"

namespace platform {

// What the terminal of standard output can show and its size.
struct TerminalGraphics {
    TerminalAnswers answers;    // a pixel size of 0 is one it did not give
    int columns = 0, rows = 0;  // 0: not known
};

// Asks the terminal (terminalanswers.h) and waits at most timeoutMs for the
// answers, with /dev/tty in raw mode meanwhile; its settings are put back
// after, also when a signal ends the process while it waits. The pixel
// size the terminal does not answer is taken from the kernel's window
// size when that holds one. The line the questions were written on is
// erased after them (a terminal that knows no kitty query may print it).
// Nothing is asked, and nullopt returned, when standard output is no
// terminal or not the process's controlling one, or the process runs in
// the background; nullopt too when the terminal gave no complete answer
// in time (what came late is dropped from its input).
std::optional<TerminalGraphics> askTerminalGraphics(int timeoutMs);

}  // namespace platform
