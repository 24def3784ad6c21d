// The parallel printer ports LPT1 to LPT3 (port numbers 0 to 2; PRN is
// LPT1) as byte sinks. A PrinterPort is one print job on a port: the bytes
// of everything written to it (a letter's text and its logo graphics)
// reach the port's destination in the order they were written.
//
// Where a port goes is read from the environment variable ZETT_LPT1,
// ZETT_LPT2 or ZETT_LPT3 when a job is opened:
// - "|command": the command runs through /bin/sh -c, in a process group of
//   its own, and gets the job's bytes on its standard input (its output is
//   discarded);
// - the path of a character device or a named pipe: written to without
//   blocking, so that a busy printer is seen and waited for;
// - any other path: a file the bytes are appended to (created if missing).
// Unset or empty: "|lp -o raw" when lp is on PATH, else the device
// /dev/usb/lpN or /dev/lpN (N = port number) when present, else the port is
// not ready and no job can be opened on it.
//
// A job ends when it is closed (a command's standard input is closed and
// the command waited for), and every open job ends when the program ends.
//
// Waiting: a command or device that takes nothing (a printer that is busy
// or in an error state: out of paper, off line, a fault), and a command
// that does not end once its input is closed, are waited for in short
// slices, and the job's wait hook is asked after each one (the program
// looks at the keyboard there, and asks the user once nothing has been
// taken for kPortSilenceMs). A stopped job ends its command (SIGTERM to its
// process group, SIGKILL after a short grace) and takes nothing more.
// Without a hook such a wait ends the job after kPortSilenceMs. When the
// program ends, a command still running is given kExitGraceMs and then
// ended. close() tells how the job ended: a command that ends with a status
// other than 0 or by a signal, or before it has read the whole job, is a
// failed job.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/bytesink.h"

namespace platform {

class PrintDestination;

constexpr int kPrinterPorts = 3;
// How long a port may take nothing before the user is asked.
constexpr int64_t kPortSilenceMs = 30000;
// How long a command still running when the program ends is waited for.
constexpr int64_t kExitGraceMs = 3000;

// The answer of the port wait hook.
enum class PortWait { Wait, Stop };

// How a print job ended.
struct PrintJobEnd {
    enum class Kind : uint8_t {
        Done,         // every byte taken (a command ended with status 0)
        Stopped,      // stopped by the program's user while the port waited
        NoResponse,   // took nothing for the whole wait and nobody was asked
        ExitStatus,   // the command ended with status (not 0)
        Signal,       // the command was ended by signal number status
        NotAllTaken,  // the command ended with status 0 before reading all
    };
    Kind kind = Kind::Done;
    int status = 0;
    bool ok() const { return kind == Kind::Done; }
};

// The port number (0 to 2) a program path names, or -1 when it is no
// printer device. The last component counts, in any case and with any
// directory prefix; an extension is ignored: "C:\ZETT\lpt2.txt" is 1.
int printerPortOfPath(std::string_view path);
// "LPT1" to "LPT3" for the port numbers 0 to 2.
std::string printerPortName(int port);

// The wait hook of a job (see Waiting above): silent is false while the
// wait is shorter than kPortSilenceMs, and the hook then does the pause of
// a slice itself (the program's idle wait); true once nothing has been
// taken for that long. Wait goes on (after a silent call, the count starts
// anew); Stop stops the job. An empty hook: no one to ask.
using PortWaitHook = std::function<PortWait(int port, bool silent)>;

class PrinterPort final : public ByteSink {
public:
    PrinterPort();
    // Closes the job as close() does.
    ~PrinterPort();
    PrinterPort(const PrinterPort&) = delete;
    PrinterPort& operator=(const PrinterPort&) = delete;

    // Opens a job on the port (0 to 2), its destination as ZETT_LPTn says
    // now, waiting through hook. 5 (access denied, named LPTn) when the port
    // is not ready or there is no such port. A job still open is closed
    // first.
    Status open(int port, PortWaitHook hook);
    bool isOpen() const;
    // The port of the open job, -1 when none is open.
    int port() const { return port_; }
    // Writes the bytes, waiting for a command or device as described
    // above. 101 (write error, named LPTn) when the write failed, the job
    // was stopped or its command has ended; 103 when no job is open.
    Status write(std::string_view bytes) override;
    // Ends the job and tells how it ended (Done when none was open).
    PrintJobEnd close();

private:
    friend void endAllPrintJobs();
    int port_ = -1;
    std::unique_ptr<PrintDestination> destination_;
};

// Ends every open job without asking anyone: a command still running is
// given kExitGraceMs and then ended (the program ends; also a test reset).
void endAllPrintJobs();

// Test controls. The clock (milliseconds) that measures how long a port has
// taken nothing.
void setPrinterClock(std::function<int64_t()> clock);
// A folder put in front of /dev/usb/lpN and /dev/lpN when looking for the
// default device.
void setPrinterDeviceRoot(const std::string& root);
// Ends every job and puts the controls back.
void resetPrinterPorts();

}  // namespace platform
