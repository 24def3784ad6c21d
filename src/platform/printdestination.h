// Where one printer port's bytes go during a print job: a command fed on
// its standard input, a device or named pipe written without blocking, or a
// file appended to. The setting is read from ZETT_LPTn, with the defaults
// described in printerports.h.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace platform {

// The setting for port 0 to 2: ZETT_LPTn, else the default ("" = not ready).
// deviceRoot is put in front of the default device paths.
std::string printerPortSetting(int port, const std::string& deviceRoot);

class PrintDestination {
public:
    enum class Result { Done, Busy, Failed };

    PrintDestination() = default;
    ~PrintDestination() { close(); }
    PrintDestination(const PrintDestination&) = delete;
    PrintDestination& operator=(const PrintDestination&) = delete;

    // Opens the destination a setting names; false when it cannot be opened.
    bool open(const std::string& setting);
    // Writes to a copy of an open file descriptor of the process (for
    // example standard output), blocking; false when it cannot be copied.
    bool openDescriptor(int fd);
    bool isOpen() const { return fd_ >= 0; }
    // Writes all bytes. A device that takes nothing for waitMs gives Busy
    // (the bytes written before that stay written).
    Result write(const char* bytes, std::size_t n, int waitMs);
    // Writes bytes that need not reach the destination at once (the BIOS
    // path): for a file, a command or a descriptor they are gathered and
    // handed on in blocks, before the next write() and at close(); a device
    // gets them at once, so that its busy state is seen byte by byte. A
    // failure of a gathered block is reported by the call that hands it on.
    Result writeSoon(const char* bytes, std::size_t n, int waitMs);
    // True when a printer device reports an error state (fault, out of
    // paper, off line); false when it cannot tell.
    bool reportsError() const;
    // Closes it; a command gets end of input and is waited for.
    void close();

private:
    bool spawn(const std::string& command);
    Result writeDevice(const char* bytes, std::size_t n, int waitMs);
    Result writeNow(const char* bytes, std::size_t n, int waitMs);
    // Hands on what writeSoon gathered.
    Result flushGathered();
    std::string gathered_;
    int fd_ = -1;
    pid_t child_ = -1;
    bool device_ = false;
};

}  // namespace platform
