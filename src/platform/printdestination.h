// Where one printer port's bytes go during a print job: a command fed on
// its standard input, a device or named pipe written without blocking, or a
// file appended to. The setting is read from ZETT_LPTn, with the defaults
// described in printerports.h.
//
// A destination that takes nothing never blocks the program for good: a
// write that finds a command or device full (or a printer device in an
// error state: out of paper, off line, a fault), and the closing that waits
// for a command to end, wait in short slices and ask the destination's wait
// policy after each one whether to go on. A job that is stopped ends its
// command (SIGTERM to the command's process group, SIGKILL after a short
// grace); every later write of the job fails at once.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/printerports.h"

namespace platform {

// The setting for port 0 to 2: ZETT_LPTn, else the default ("" = not ready).
// deviceRoot is put in front of the default device paths.
std::string printerPortSetting(int port, const std::string& deviceRoot);

// How a destination waits for a command or device that takes nothing.
struct WaitPolicy {
    // The clock (milliseconds) that measures how long nothing was taken.
    std::function<int64_t()> now;
    // Asked after each slice of the wait: silent is true once nothing has
    // been taken for silenceMs; a Wait answer to it starts the count anew.
    // Empty: the wait ends the job as NoResponse once silenceMs have passed.
    std::function<PortWait(bool silent)> ask;
    int64_t silenceMs = kPortSilenceMs;
};

class PrintDestination {
public:
    PrintDestination() = default;
    ~PrintDestination() { close(); }
    PrintDestination(const PrintDestination&) = delete;
    PrintDestination& operator=(const PrintDestination&) = delete;

    // Opens the destination a setting names; false when it cannot be opened.
    bool open(const std::string& setting, WaitPolicy policy);
    bool isOpen() const { return fd_ >= 0; }
    // Replaces the wait policy of the open job.
    void setWaitPolicy(WaitPolicy policy) { policy_ = std::move(policy); }
    // Writes all bytes, waiting for a command or device as the policy says.
    // False: the job was stopped, its command has ended, or the write
    // failed; the bytes written before stay written.
    bool write(const char* bytes, std::size_t n);
    // Closes it; a command gets end of input and is waited for as the policy
    // says. Returns how the job ended.
    PrintJobEnd close();

private:
    bool spawn(const std::string& command);
    // True when a printer device reports an error state (fault, out of
    // paper, off line); false when it cannot tell.
    bool reportsError() const;
    // One slice of waiting for fd to take bytes; false when the job ends.
    bool waitWritable(int64_t& quietSince);
    // A pause before a busy device is tried again, idleMs counting the
    // pauses since the policy was last asked; false when the job ends.
    bool waitForDevice(int64_t& quietSince, int& idleMs);
    // Asks the policy after a slice in which nothing was taken; false (and
    // the job stopped) when the wait is over.
    bool keepWaiting(int64_t& quietSince);
    // Waits for the command to end after its input was closed.
    void awaitCommand();
    // The command has ended (reaped now or before); records its status.
    bool commandEnded();
    // Ends the command: SIGTERM to its group, SIGKILL after the grace.
    void endCommand();
    // Stops the job: the command ended, the destination closed.
    void stop(PrintJobEnd::Kind why);
    void noteEnd(PrintJobEnd::Kind kind, int status);
    void noteCommandStatus();
    // The policy's clock, else the monotonic clock.
    int64_t now() const;
    void closeDescriptors();

    WaitPolicy policy_;
    PrintJobEnd end_;
    int fd_ = -1;
    // The parent's copy of the command's input: it keeps the pipe readable,
    // so that a command that has gone is seen by its status, not by a signal,
    // and what it left unread can be counted.
    int readEnd_ = -1;
    pid_t child_ = -1;
    int childStatus_ = 0;
    bool childReaped_ = false;
    bool device_ = false;
};

}  // namespace platform
