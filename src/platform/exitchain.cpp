/*
 * Ends the process by way of the exit handlers, then the final cleanup. SIGTERM and SIGHUP only
 * leave a note, which checkTerminationRequest later turns into haltProgram; an uncaught exception
 * runs the chain at once. A crash signal skips the chain and runs just the emergency restore.
 */
#include "platform/exitchain.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace platform {

namespace {

ExitHandler current = nullptr;
bool chainRan = false;
void (*emergency)() = nullptr;
void (*finalCleanup)() = nullptr;
volatile sig_atomic_t terminationSignal = 0;

// Only stores the number, because exit handlers may do work that is not allowed inside a signal
// handler.
void onTerminate(int sig) { terminationSignal = sig; }

void onCrash(int sig) {
    if (emergency) emergency();
    // Restoring the default action and raising the signal again lets the process end with that
    // signal as its status.
    signal(sig, SIG_DFL);
    raise(sig);
}

void onFatalException() {
    runExitChain();
    if (finalCleanup) finalCleanup();
    std::fputs("Zettelfix: interner Fehler, Programm beendet.\n", stderr);
    std::_Exit(255);
}

}  // namespace

ExitHandler exitHandler() { return current; }
void setExitHandler(ExitHandler h) { current = h; }

void runExitChain() {
    if (chainRan) return;
    // Set before the handlers run, so a handler that calls haltProgram does not start the chain
    // again.
    chainRan = true;
    // Each handler puts back the one it replaced, so the loop walks the chain.
    while (ExitHandler h = current) {
        // Cleared before the call, so a handler that puts nothing back ends the loop. If B was
        // installed over A, B runs, restores A, and A runs next.
        current = nullptr;
        h();
    }
}

void haltProgram(int exitCode) {
    runExitChain();
    if (finalCleanup) finalCleanup();
    // _Exit does not flush the C streams, so it is done here.
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

void installTerminationHandlers() {
    struct sigaction sa {};
    // No SA_RESTART is set, so a blocking read returns with EINTR when such a signal comes.
    sa.sa_handler = onTerminate;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    // Ctrl-C and Ctrl-Break are keys of the program, never an end.
    signal(SIGINT, SIG_IGN);
    signal(SIGQUIT, SIG_IGN);
    signal(SIGPIPE, SIG_IGN);
    ignoreFileSizeSignal();
    struct sigaction crash {};
    crash.sa_handler = onCrash;
    sigemptyset(&crash.sa_mask);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(sig, &crash, nullptr);
    std::set_terminate(onFatalException);
}

void ignoreFileSizeSignal() { signal(SIGXFSZ, SIG_IGN); }

void checkTerminationRequest() {
    // SIGTERM, number 15, gives exit code 143, as shells report it.
    if (int sig = terminationSignal) haltProgram(128 + sig);
}

void resetExitChain() {
    current = nullptr;
    chainRan = false;
    terminationSignal = 0;
}

void setEmergencyRestore(void (*restore)()) { emergency = restore; }
void setFinalCleanup(void (*cleanup)()) { finalCleanup = cleanup; }

}  // namespace platform
