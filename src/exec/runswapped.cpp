#include "exec/runswapped.h"

#include "exec/swapdestination.h"
#include "exec/swapoutandrun.h"
#include "platform/childprogram.h"
#include "platform/environment.h"
#include "platform/exitchain.h"
#include "platform/mousedriver.h"
#include "platform/programimage.h"
#include "runtime/programdir.h"

bool ShowSwapMessages = true;

namespace {

constexpr std::size_t kMaxCommandLine = 255;
constexpr std::size_t kMaxComspec = 127;
constexpr std::size_t kMaxTail = 127;

platform::ExitHandler previousExit = nullptr;

void ExecExitHandler() {
    ReleaseSwap();
    platform::setExitHandler(previousExit);
}

// What the program has hooked into the machine is handed back while only
// the resident part is in memory: the mouse event handler (it lives in the
// swap region) and the terminal, which the child gets.
struct MachineHooks {
    platform::MouseEventHandler mouseHandler = nullptr;
    uint16_t mouseMask = 0;
};

MachineHooks HandHooksBack() {
    MachineHooks h;
    uint16_t none = 0;
    h.mouseHandler = platform::mouseExchangeEventHandler(none, nullptr);
    h.mouseMask = none;
    platform::handTerminalToChild();
    return h;
}

void TakeHooksAgain(MachineHooks h) {
    platform::takeTerminalBack();
    platform::mouseExchangeEventHandler(h.mouseMask, h.mouseHandler);
}

// A batch file such as BITFAX.BAT that the current directory lacks is
// taken from the program folder, else from the share folder.
std::string ProgramBatch(std::string_view name) { return ProgramFile(name); }

}  // namespace

int16_t RunSwapped(const std::string& commandLine, const std::string& swapFileName) {
    if (!PrepareSwap(platform::currentHeapTop(), swapFileName)) return -5;
    const std::string programPath = platform::environmentValue("COMSPEC").substr(0, kMaxComspec);
    const std::string tail = ("/C " + commandLine.substr(0, kMaxCommandLine)).substr(0, kMaxTail);
    // The stand-in region is laid when measured, so nothing allocated while
    // it is out can land in it: the heap limit needs no lowering here.
    MachineHooks hooks = HandHooksBack();
    const int16_t result = SwapOutAndRun(programPath, tail);
    TakeHooksAgain(hooks);
    ReleaseSwap();
    return result;
}

void InitExecModule() {
    Swap = SwapAllocation{};
    previousExit = platform::exitHandler();
    platform::setExitHandler(ExecExitHandler);
    platform::setBatchLocator(ProgramBatch);
}

void ResetExec() {
    if (SwapFile.isOpen()) SwapFile.close();
    platform::ioResult();
    Swap = SwapAllocation{};
    ShowSwapMessages = true;
    previousExit = nullptr;
    platform::setBatchLocator(nullptr);
}
