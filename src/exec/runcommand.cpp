#include "exec/runcommand.h"

#include "platform/childprogram.h"
#include "platform/environment.h"
#include "runtime/programdir.h"

namespace {

// The command interpreter's path and the command line as far as a DOS
// program start takes them: a path of 63 characters, and a tail of 126
// that starts with "/C ".
constexpr std::size_t kMaxShellPath = 63;
constexpr std::size_t kMaxCommandLine = 126 - 3;
// The exit status a POSIX shell gives for a command it cannot find.
constexpr int kShellCommandNotFound = 127;
constexpr int16_t kFileNotFound = 2;

// A batch file such as BITFAX.BAT that the current directory lacks is
// taken from the program folder, else from the share folder.
std::string ProgramBatch(std::string_view name) { return ProgramFile(name); }

}  // namespace

int16_t RunCommand(const std::string& commandLine) {
    const std::string shell = platform::environmentValue("COMSPEC").substr(0, kMaxShellPath);
    platform::handTerminalToChild();
    platform::divertBreakSignals();
    const platform::ChildRun run = platform::runShellCommand(shell, commandLine.substr(0, kMaxCommandLine));
    platform::restoreBreakSignals();
    platform::takeTerminalBack();
    if (run.startError != 0) return static_cast<int16_t>(run.startError);
    // The shell's own "command not found": the program named in the line
    // was not there, which the caller must learn, as a start that failed.
    if (run.exitStatus == kShellCommandNotFound) return kFileNotFound;
    return 0;
}

void InitExecModule() { platform::setBatchLocator(ProgramBatch); }

void ResetExec() { platform::setBatchLocator(nullptr); }
