// The terminal backend: the real program's screen and input on a Linux
// terminal. ncursesw sets the terminal up and draws the 80 x 25 cell memory
// at its top left; input bytes are read from standard input and decoded by
// TermKeyDecoder (keys, xterm SGR mouse reports).
#pragma once

namespace platform {

// Installs the terminal as the backend: an 80 x 25 colour screen with
// mouse events. Holds the console lines while the terminal
// shows the full screen and gives the terminal back at every end (normal
// end, fatal error, SIGTERM, SIGHUP), printing the kept lines afterwards.
// Returns false, with a message on standard error, when standard input or
// output is not a terminal or the terminal cannot be used.
bool startTerminalBackend();

}  // namespace platform
