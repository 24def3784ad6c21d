// The parallel printer ports LPT1 to LPT3 (port numbers 0 to 2; PRN is
// LPT1). A port is reached on two paths that share one destination, so
// that their bytes arrive in the order they were sent:
// - the text channel: a TextFile opened on a device name (printerPortOfPath)
//   writes through openPortChannel / writePortChannel / closePortChannel;
// - the BIOS printer service (printerService): one byte at a time, with
//   the printer status byte in return.
//
// Where a port goes is read from the environment variable ZETT_LPT1,
// ZETT_LPT2 or ZETT_LPT3 when a print job begins:
// - "|command": the command runs through /bin/sh -c, in a process group of
//   its own, and gets the job's bytes on its standard input (its output is
//   discarded);
// - the path of a character device or a named pipe: written to without
//   blocking, so that a busy printer reports time-out;
// - any other path: a file the bytes are appended to (created if missing).
// Unset or empty: "|lp -o raw" when lp is on PATH, else the device
// /dev/usb/lpN or /dev/lpN (N = port number) when present, else the port is
// not ready: the text channel cannot be opened and every BIOS byte times out.
//
// Print jobs: the destination is opened when a job begins and closed when
// it ends (a command's standard input is closed and the command waited for).
// 1. A job begins when the port is used while no job is open: a text channel
//    is opened on it, or a BIOS byte is sent to it.
// 2. Closing the port's last open text channel ends its job at once; BIOS
//    bytes sent while the channel was open belong to that job.
// 3. BIOS bytes sent while no text channel is open continue the open job.
//    Such a job ends when the program calls endPrintJob, or when the next
//    byte comes more than kPrintJobGapMs after the previous one (that byte
//    then begins a new job).
// 4. endPrintJob while a text channel is open on the port does nothing: the
//    channel's closing ends the job.
// 5. Every open job ends when the program ends.
// So a letter (channel open, text and logo bytes, channel closed) is one
// job, and so is a logo sent only on the BIOS path once the program ends it.
//
// Waiting: a command that takes nothing (on either path), a device that
// takes nothing on the text channel (on the BIOS path a busy device reports
// time-out instead), and a command that does not end once its input is
// closed are waited for in short slices, and the port wait hook is asked
// after each one (the program looks at the keyboard there, and asks the
// user once nothing has been taken for kPortSilenceMs). A stopped job ends
// its command (SIGTERM to its process group, SIGKILL after a short grace).
// Without a hook such a wait ends the job after kPortSilenceMs. When the
// program ends, a command still running is given kExitGraceMs and then
// ended. How each job ended is kept for takePrintJobEnd: a command that
// ends with a status other than 0 or by a signal, or before it has read the
// whole job, is a failed job.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

constexpr int kPrinterPorts = 3;
constexpr int64_t kPrintJobGapMs = 5000;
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

// Printer status bits as the BIOS printer service returns them.
namespace PrinterStatus {
constexpr uint8_t TimeOut = 0x01, IoError = 0x08, Selected = 0x10, OutOfPaper = 0x20, Acknowledge = 0x40,
                  NotBusy = 0x80;
}

// The port number (0 to 2) a program path names, or -1 when it is no
// printer device. The last component counts, in any case and with any
// directory prefix; an extension is ignored: "C:\ZETT\lpt2.txt" is 1.
int printerPortOfPath(std::string_view path);

// Text channel: opens a channel on the port (beginning a job if none is
// open). Returns 0 or a DOS error code (5 when the port is not ready).
uint16_t openPortChannel(int port);
// Writes the bytes to the port's destination, waiting for it as described
// above; returns 0 or 101 (write error: also a job that was stopped or whose
// command has ended).
uint16_t writePortChannel(int port, std::string_view bytes);
// Closes one channel of the port; the last one ends the job.
void closePortChannel(int port);

// The BIOS printer service, function 0: sends one byte to the port and
// returns the status. Time-out (bit 0): the byte was not taken (printer busy
// or in an error state, or the port not ready); send it again. I/O error
// (bit 3) without time-out: the write failed and the byte is lost (also
// every byte of a job that was stopped). Bytes for a command are handed on
// in blocks; handing one on waits for the command as described above.
uint8_t printerService(int port, uint8_t byte);

// Sends the port's jobs to an open file descriptor of the process instead
// of its ZETT_LPTn setting (zettutil uses its standard output); the bytes
// are written blocking, so the port never reports time-out. -1 goes back to
// the setting. Takes effect when the next job begins.
void setPrinterPortDescriptor(int port, int fd);

// Ends the port's job (see the rules above).
void endPrintJob(int port);
// Ends every open job without asking the wait hook: a command still running
// is given kExitGraceMs and then ended (the program ends, or a test resets).
void endAllPrintJobs();
// The first failed end of the port's jobs since the last call (Done when
// every one went well), and forgets it.
PrintJobEnd takePrintJobEnd(int port);

// The port wait hook (see Waiting above): silent is false while the wait is
// shorter than kPortSilenceMs, and the hook then does the pause of a slice
// itself (the program's idle wait); true once nothing has been taken for
// that long. Wait goes on (after a silent call, the count starts anew);
// Stop stops the job. An empty hook: no one to ask.
using PortWaitHook = std::function<PortWait(int port, bool silent)>;
void setPortWaitHook(PortWaitHook hook);

// Test hooks. A status hook is asked before every BIOS byte; a result with
// the time-out bit set is returned instead of sending the byte.
using PrinterStatusHook = std::function<uint8_t(int port)>;
void setPrinterStatusHook(PrinterStatusHook hook);
// A byte sink takes every BIOS byte in place of the port's destination
// (no job is begun); companion commands and tests capture logo bytes so.
using PrinterByteSink = std::function<void(int port, uint8_t byte)>;
void setPrinterByteSink(PrinterByteSink sink);
// The clock (milliseconds) that measures the gap between BIOS bytes and how
// long a port has taken nothing.
void setPrinterClock(std::function<int64_t()> clock);
// A folder put in front of /dev/usb/lpN and /dev/lpN when looking for the
// default device.
void setPrinterDeviceRoot(const std::string& root);
// How long a BIOS byte waits for a busy device before it reports time-out.
void setPrinterDeviceWaitMs(int ms);
// Ends every job, forgets their ends and clears the hooks.
void resetPrinterPorts();

}  // namespace platform
