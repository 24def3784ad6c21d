#include "platform/printerports.h"

#include <strings.h>

#include <chrono>

#include "platform/exitchain.h"
#include "platform/printdestination.h"

namespace platform {

namespace {

constexpr int kDefaultDeviceWaitMs = 1000;

struct Port {
    PrintDestination destination;
    bool job = false;
    int channels = 0;
    int64_t lastByteMs = 0;
    int descriptor = -1;  // set: the jobs go to this descriptor
    PrintJobEnd failedEnd;  // the first failed end not yet taken
};

// Never destroyed: text files that are still open when the process ends
// close their channels from their destructors.
Port* const ports = new Port[kPrinterPorts];
PrinterStatusHook statusHook;
PrinterByteSink byteSink;
PortWaitHook waitHook;
std::function<int64_t()> clockHook;
std::string deviceRoot;
int deviceWaitMs = kDefaultDeviceWaitMs;
bool exitChained = false;
ExitHandler previousExit = nullptr;

int64_t steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t nowMs() { return clockHook ? clockHook() : steadyMs(); }

// How a job of the port waits: the printer clock, and the hook set when the
// job begins, asked for the port.
WaitPolicy portPolicy(int port) {
    WaitPolicy policy;
    policy.now = nowMs;
    if (waitHook) policy.ask = [port, hook = waitHook](bool silent) { return hook(port, silent); };
    return policy;
}

// The program ends: nobody is asked, a command gets kExitGraceMs.
WaitPolicy endingPolicy() {
    WaitPolicy policy;
    policy.now = nowMs;
    policy.silenceMs = kExitGraceMs;
    return policy;
}

void portsExitHandler() {
    endAllPrintJobs();
    setExitHandler(previousExit);
}

void chainExitHandler() {
    if (exitChained) return;
    exitChained = true;
    previousExit = exitHandler();
    setExitHandler(portsExitHandler);
}

void finishJob(Port& p) {
    PrintJobEnd end = p.destination.close();
    if (p.failedEnd.ok()) p.failedEnd = end;
    p.job = false;
}

// A job carried by BIOS bytes alone ends when the port is used again after a pause.
void endStaleJob(Port& p) {
    if (p.job && p.channels == 0 && nowMs() - p.lastByteMs > kPrintJobGapMs) finishJob(p);
}

bool beginJob(int port) {
    Port& p = ports[port];
    if (p.job) return true;
    chainExitHandler();
    bool opened = p.descriptor >= 0 ? p.destination.openDescriptor(p.descriptor)
                                    : p.destination.open(printerPortSetting(port, deviceRoot), portPolicy(port));
    if (!opened) return false;
    p.job = true;
    p.lastByteMs = nowMs();
    return true;
}

bool validPort(int port) { return port >= 0 && port < kPrinterPorts; }

}  // namespace

int printerPortOfPath(std::string_view path) {
    std::size_t cut = path.find_last_of("/\\:");
    std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
    name = name.substr(0, name.find('.'));
    static constexpr std::string_view names[] = {"LPT1", "LPT2", "LPT3"};
    for (int i = 0; i < kPrinterPorts; ++i)
        if (name.size() == 4 && strncasecmp(name.data(), names[i].data(), 4) == 0) return i;
    if (name.size() == 3 && strncasecmp(name.data(), "PRN", 3) == 0) return 0;
    return -1;
}

uint16_t openPortChannel(int port) {
    if (!validPort(port)) return 5;
    Port& p = ports[port];
    endStaleJob(p);
    if (!beginJob(port)) return 5;
    ++p.channels;
    return 0;
}

uint16_t writePortChannel(int port, std::string_view bytes) {
    if (!validPort(port) || !ports[port].job) return 103;
    auto r = ports[port].destination.write(bytes.data(), bytes.size());
    return r == PrintDestination::Result::Done ? 0 : 101;
}

void closePortChannel(int port) {
    if (!validPort(port)) return;
    Port& p = ports[port];
    if (p.channels > 0) --p.channels;
    if (p.channels == 0 && p.job) finishJob(p);
}

uint8_t printerService(int port, uint8_t byte) {
    using namespace PrinterStatus;
    // A port the machine does not have: nothing happens, nothing to wait for.
    if (!validPort(port)) return IoError;
    if (statusHook) {
        uint8_t s = statusHook(port);
        if (s & TimeOut) return s;
    }
    if (byteSink) {
        byteSink(port, byte);
        return NotBusy | Selected;
    }
    Port& p = ports[port];
    endStaleJob(p);
    if (!beginJob(port)) return TimeOut | IoError;
    p.lastByteMs = nowMs();
    if (p.destination.reportsError()) return TimeOut | IoError;
    char c = static_cast<char>(byte);
    switch (p.destination.writeSoon(&c, 1, deviceWaitMs)) {
    case PrintDestination::Result::Done: return NotBusy | Selected;
    case PrintDestination::Result::Busy: return TimeOut | Selected;
    case PrintDestination::Result::Failed: break;
    }
    return IoError | Selected;
}

void endPrintJob(int port) {
    if (!validPort(port)) return;
    Port& p = ports[port];
    if (p.channels == 0 && p.job) finishJob(p);
}

void endAllPrintJobs() {
    for (int i = 0; i < kPrinterPorts; ++i) {
        Port& p = ports[i];
        p.channels = 0;
        if (!p.job) continue;
        p.destination.setWaitPolicy(endingPolicy());
        finishJob(p);
    }
}

PrintJobEnd takePrintJobEnd(int port) {
    if (!validPort(port)) return {};
    PrintJobEnd end = ports[port].failedEnd;
    ports[port].failedEnd = PrintJobEnd{};
    return end;
}

void setPrinterPortDescriptor(int port, int fd) {
    if (validPort(port)) ports[port].descriptor = fd;
}

void setPrinterStatusHook(PrinterStatusHook hook) { statusHook = std::move(hook); }
void setPrinterByteSink(PrinterByteSink sink) { byteSink = std::move(sink); }
void setPortWaitHook(PortWaitHook hook) { waitHook = std::move(hook); }
void setPrinterClock(std::function<int64_t()> clock) { clockHook = std::move(clock); }
void setPrinterDeviceRoot(const std::string& root) { deviceRoot = root; }
void setPrinterDeviceWaitMs(int ms) { deviceWaitMs = ms; }

void resetPrinterPorts() {
    // A test's clock may stand still: the jobs end on real time.
    clockHook = nullptr;
    endAllPrintJobs();
    for (int i = 0; i < kPrinterPorts; ++i) {
        ports[i].descriptor = -1;
        ports[i].failedEnd = PrintJobEnd{};
    }
    statusHook = nullptr;
    waitHook = nullptr;
    byteSink = nullptr;
    clockHook = nullptr;
    deviceRoot.clear();
    deviceWaitMs = kDefaultDeviceWaitMs;
    exitChained = false;
    previousExit = nullptr;
}

}  // namespace platform
