/*
 * Gives tests a private copy of the program's surroundings: a temporary folder that the global
 * ProgramDir points at, a headless backend in place of the screen, and module state put back by
 * ResetProgramState. HeadlessTest joins them: SetUp makes the folder, starts the backend and then
 * resets the modules, and restart repeats the last two steps on the same folder. Since that state
 * is global to the process, code that may end or hang the process goes through RunInChild, which
 * forks.
 */
#include "testenv.h"

#include <fstream>
#include <sstream>
#include <cstdlib>
#include <cstdio>
#include <chrono>
#include <filesystem>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "app/startup.h"
#include "cardfile/cardfile.h"
#include "runtime/catalogue.h"
#include "config/configfile.h"
#include "exec/runcommand.h"
#include "runtime/programdir.h"
#include "util/dates.h"
#include "platform/atomicfile.h"
#include "platform/childprogram.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/filechanges.h"
#include "platform/exitchain.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "platform/printerports.h"
#include "print/pcxreader.h"
#include "tui/help.h"
#include "tui/keyboard.h"
#include "tui/lineeditor.h"
#include "tui/mouse.h"
#include "tui/screen.h"

namespace fs = std::filesystem;

TempProgramDir::TempProgramDir() {
    std::string tmpl = (fs::temp_directory_path() / "zett-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X in place, so it gets the string's own buffer
    // and tmpl holds the real path afterwards.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl + "/";
    ProgramDir = path_;
}

TempProgramDir::~TempProgramDir() {
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing, as an exception leaving a
    // destructor would end the test process.
    fs::remove_all(path_, ec);
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    // Copied before setenv runs, because the pointer from getenv may no longer hold the old value
    // afterwards. had_ keeps a variable that was empty apart from one that was not set.
    if (had_) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    if (had_) setenv(name_.c_str(), old_.c_str(), 1);
    else unsetenv(name_.c_str());
}

int RunInChild(const std::function<int()>& fn, int seconds) {
    // The child inherits a copy of the stdio buffers; text still waiting in them could be printed
    // twice if fn flushes.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) return kChildHung;
    // _Exit skips destructors and exit handlers, so the child does not delete the temporary folder
    // its parent still uses. Only the low 8 bits of fn's result arrive: 256 is seen as 0.
    if (pid == 0) std::_Exit(fn());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    pid_t done = 0;
    // Waits for the child's end, looking again every few milliseconds until the deadline.
    while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (done == 0) {
        kill(pid, SIGKILL);
        // Collects the killed child, which would otherwise stay as a zombie and be counted by
        // ChildProcessCount.
        waitpid(pid, &status, 0);
        return kChildHung;
    }
    // A child ended by SIGSEGV (11) gives 139, the same value as a plain exit code of 139.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

std::string BuiltDataFile(const std::string& name) { return std::string(ZETT_BUILD_DATA_DIR) + "/" + name; }

void TempProgramDir::install(const std::string& name) const {
    fs::copy_file(BuiltDataFile(name), path_ + name, fs::copy_options::overwrite_existing);
}

void TempProgramDir::write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ + name, std::ios::binary) << bytes;
}

std::string TempProgramDir::read(const std::string& name) const {
    // A file that cannot be opened reads as an empty string, so use exists to tell a missing file
    // from an empty one.
    std::ifstream in(path_ + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool TempProgramDir::exists(const std::string& name) const { return fs::exists(path_ + name); }

void ResetProgramState() {
    // A job still open ends without asking anyone.
    platform::resetPrinterPorts();
    platform::resetExitChain();
    ResetDates();
    ResetCardFile();
    ReleaseCardFile();
    ResetKeyboard();
    // F1 opens help, as the program's start-up registers it.
    SetHelpHook(ShowHelp);
    ResetMouse();
    ResetScreen();
    ResetCatalogue();
    ResetConfiguration();
    ResetLineEditor();
    ResetExec();
    ResetProgramDir();
    platform::resetEnvironment();
    platform::setDurableStepHook(nullptr);
    platform::setFileChangeObserver(nullptr);
}

int KeyRingCount() { return KeysInRing(); }

int ChildProcessCount() {
    int n = 0;
    // Linux lists children per thread that created them, so the counts of every thread are added
    // up.
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream in(task.path() / "children");
        for (long pid; in >> pid;) ++n;
    }
    return n;
}

void UseColourTable() {
    // The colour table of a colour screen as a new configuration holds it.
    const ConfigRecordLayout defaults = DefaultConfigRecord();
    std::copy(defaults.ColourColours, defaults.ColourColours + 20, ActiveColours);
    ActiveScheme = 2;
}

void StartDialogModules() {
    UseColourTable();
    LoadCatalogue("ZETT");
    InitMouse();
    SetUpPointer();
    PushBackground(KeyLineBackground);
}

void HeadlessTest::SetUp() {
    dir = new TempProgramDir();
    machine = &platform::startHeadless();
    ResetProgramState();
}

void HeadlessTest::TearDown() {
    // Removes the folder from the disk too. If SetUp threw before dir was set, the pointer is null
    // and delete does nothing.
    delete dir;
    dir = nullptr;
    platform::setFixedDate(0, 0, 0);
}

platform::HeadlessBackend& HeadlessTest::restart(const platform::ScreenSetup& setup) {
    // Points machine at the backend just started; read it again after a restart instead of keeping
    // an earlier copy.
    machine = &platform::startHeadless(setup);
    ResetProgramState();
    return *machine;
}
