// Running a command line through the shell, and handing the terminal to
// the child while it runs.
//
// The command interpreter is a POSIX shell, run as `shell -c SCRIPT`, where
// SCRIPT runs the line's first word with the other blank-separated words as
// its arguments, each word single-quoted, so that nothing in the line (file
// names, fax numbers: $, ;, $(...), quotes, backslashes) can change what
// runs. The first word is looked for in the current directory first, in any
// case, and such a file is run by the shell itself (a batch file copied
// from DOS has no execute bit and no #! line); otherwise the shell finds it
// on PATH.
#pragma once
#include <string>
#include <string_view>

namespace platform {

// How a child program ran.
struct ChildRun {
    // 0 when the shell was started, else the DOS error code of the start:
    // 2 file not found (also for an empty shell path), 5 access denied,
    // 8 not enough memory, 11 invalid format.
    int startError = 0;
    // The shell's exit status once it has ended (128 + n when signal n
    // ended it); 127 is a POSIX shell's "command not found".
    int exitStatus = 0;
};

// Runs commandLine through the shell at shellPath and waits for it to end.
ChildRun runShellCommand(std::string_view shellPath, std::string_view commandLine);

// Where a batch file that the current directory lacks is looked for next,
// before PATH: the locator gets a first word that names no folder and ends
// in ".BAT" (any case) and returns the file's path, or "" when it has none.
// The program points it at its program folder and share folder, where its
// example fax batch lies. Null (the start) looks nowhere else.
using BatchLocator = std::string (*)(std::string_view name);
void setBatchLocator(BatchLocator locator);

// The script that `shell -c` gets for a command line.
std::string shellScriptFor(std::string_view shell, std::string_view commandLine);
// A word in single quotes, with ' written as '\''.
std::string shellQuote(std::string_view word);

// Ctrl-Break and Ctrl-C (SIGINT, SIGQUIT) do nothing to the program from
// divert until restore; a child starts with their default action, so they
// reach it.
void divertBreakSignals();
void restoreBreakSignals();

// Gives the terminal to a child (normal screen, cursor visible) and takes
// it back afterwards with the whole screen drawn again.
void handTerminalToChild();
void takeTerminalBack();

}  // namespace platform
