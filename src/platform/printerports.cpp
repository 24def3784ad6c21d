/*
 * Recognises printer names in program paths and runs print jobs on the ports. Opening a job turns
 * the port's setting into a PrintDestination with a wait policy and enters the job in openJobs;
 * closing takes it off again and returns how it ended. A successful open also sees to it that the
 * exit handler is chained, which ends the jobs still listed.
 */
#include "platform/printerports.h"

#include <strings.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/exitchain.h"
#include "platform/printdestination.h"

namespace platform {

namespace {

// The open jobs, ended by the exit chain however the program ends.
std::vector<PrinterPort*> openJobs;
std::function<int64_t()> clockHook;
std::string deviceRoot;
bool exitChained = false;
ExitHandler previousExit = nullptr;

int64_t steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t nowMs() { return clockHook ? clockHook() : steadyMs(); }

// How a job of the port waits: the printer clock, and its hook asked for the port.
WaitPolicy portPolicy(int port, PortWaitHook hook) {
    WaitPolicy policy;
    policy.now = nowMs;
    // An empty hook must leave ask empty: wrapped in the lambda it would look set, and the first
    // wait would throw instead of ending as NoResponse.
    if (hook) policy.ask = [port, hook = std::move(hook)](bool silent) { return hook(port, silent); };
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
    // Chaining twice would save portsExitHandler as its own predecessor and lose the handler
    // before it.
    if (exitChained) return;
    exitChained = true;
    previousExit = exitHandler();
    setExitHandler(portsExitHandler);
}

bool validPort(int port) { return port >= 0 && port < kPrinterPorts; }

}  // namespace

int printerPortOfPath(std::string_view path) {
    std::size_t cut = path.find_last_of("/\\:");
    std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
    name = name.substr(0, name.find('.'));
    // The length test bounds the compare, as a string_view need not be terminated, and keeps LPT10
    // from matching LPT1.
    for (int i = 0; i < kPrinterPorts; ++i)
        if (name.size() == 4 && strncasecmp(name.data(), printerPortName(i).c_str(), 4) == 0) return i;
    if (name.size() == 3 && strncasecmp(name.data(), "PRN", 3) == 0) return 0;
    return -1;
}

std::string printerPortName(int port) { return "LPT" + std::to_string(port + 1); }

// Defined here because the unique_ptr needs the complete PrintDestination, which the header only
// declares.
PrinterPort::PrinterPort() = default;
PrinterPort::~PrinterPort() { close(); }

Status PrinterPort::open(int port, PortWaitHook hook) {
    close();
    if (!validPort(port)) return Status::error(5, printerPortName(port));
    // Held locally until it opens, so that a failed open leaves the port closed and unlisted.
    auto destination = std::make_unique<PrintDestination>();
    if (!destination->open(printerPortSetting(port, deviceRoot), portPolicy(port, std::move(hook))))
        return Status::error(5, printerPortName(port));
    chainExitHandler();
    port_ = port;
    destination_ = std::move(destination);
    openJobs.push_back(this);
    return Status::ok();
}

bool PrinterPort::isOpen() const { return destination_ != nullptr; }

Status PrinterPort::write(std::string_view bytes) {
    if (!destination_) return Status::error(103);
    if (destination_->write(bytes.data(), bytes.size())) return Status::ok();
    return Status::error(101, printerPortName(port_));
}

PrintJobEnd PrinterPort::close() {
    if (!destination_) return {};
    // Off the list before the wait below, so that endAllPrintJobs() called during it does not
    // close this job again.
    openJobs.erase(std::remove(openJobs.begin(), openJobs.end(), this), openJobs.end());
    PrintJobEnd end = destination_->close();
    destination_.reset();
    port_ = -1;
    return end;
}

void endAllPrintJobs() {
    // A copy: closing takes each job off the list.
    for (PrinterPort* job : std::vector<PrinterPort*>(openJobs)) {
        // Must come before close(), which waits by this policy. Jobs end in turn, each with its
        // own 3000 ms, so two hung commands take at least 6 seconds.
        job->destination_->setWaitPolicy(endingPolicy());
        job->close();
    }
}

void setPrinterClock(std::function<int64_t()> clock) { clockHook = std::move(clock); }
void setPrinterDeviceRoot(const std::string& root) { deviceRoot = root; }

void resetPrinterPorts() {
    // A test's clock may stand still: the jobs end on real time.
    clockHook = nullptr;
    endAllPrintJobs();
    deviceRoot.clear();
    exitChained = false;
    previousExit = nullptr;
}

}  // namespace platform
