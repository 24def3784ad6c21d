// The chain of exit handlers. As in the program's run time, one variable
// holds the current handler; a module that installs its own keeps the
// previous value and puts it back when its handler runs, so that the chain
// continues. The chain runs however the process ends: a normal end,
// haltProgram, a fatal error, SIGTERM or SIGHUP.
#pragma once

namespace platform {

using ExitHandler = void (*)();

ExitHandler exitHandler();
void setExitHandler(ExitHandler h);

// Runs the chain once (later calls do nothing) and ends the process.
[[noreturn]] void haltProgram(int exitCode);
// Runs the chain without ending the process (tests).
void runExitChain();
// Arms the chain for signals and fatal errors; called once at start-up.
void installTerminationHandlers();
// A write beyond the file size limit (ulimit -f) fails with its error
// (EFBIG, a full disk to the program) instead of ending the process; part
// of installTerminationHandlers, and for the companion command. Programs
// started later get the signal's default back.
void ignoreFileSizeSignal();
// Checked by the input pump: a SIGTERM or SIGHUP has arrived.
void checkTerminationRequest();
// Clears the chain (tests).
void resetExitChain();

}  // namespace platform

namespace platform {
// A last-resort restore of the terminal, safe to call from a signal
// handler (the terminal backend sets it).
void setEmergencyRestore(void (*restore)());
// Runs after the chain at every end: gives the terminal back and prints
// what was written to the console meanwhile.
void setFinalCleanup(void (*cleanup)());
}  // namespace platform
