#include "app/startup.h"

#include "app/letterlist.h"
#include "config/configfile.h"
#include "exec/runcommand.h"
#include "platform/exitchain.h"
#include "platform/files.h"
#include "platform/folderlock.h"
#include "tui/help.h"
#include "tui/keyboard.h"
#include "tui/mouse.h"
#include "tui/screen.h"
#include "util/dates.h"
#include "util/textutil.h"

const char* const kTitleLine = " Zettelfix 3.0                                                                  ";
static_assert(std::char_traits<char>::length(
                  " Zettelfix 3.0                                                                  ") == 80);

namespace {

platform::ExitHandler previousExit = nullptr;
platform::FolderLock cardFileLock;

void ProgramExitHandler() {
    ShutDownMouse();
    platform::setExitHandler(previousExit);
}

void ClearScreen() {
    ScrollUp(0, 0x07, 0, 0, static_cast<uint8_t>(ScreenColumns() - 1), static_cast<uint8_t>(ScreenRows() - 1));
    SetCursorPos(1, 1);
}

void InitModules() {
    InitTextUtil();
    InitDates();
    ResetKeyboard();
    SetHelpHook(ShowHelp);
    InitConfigModule();
    InitExecModule();
}

void DrawDesktop() {
    PushBackground(KeyLineBackground);
    SetCursorShape(0);
    SetUpPointer();
    WriteText(1, 1, kTitleLine);
    PushBackground(0x70);
    for (uint8_t y = 2; y <= 25; ++y) {
        SetAttributes(1, y, 80, 0);
        RepeatChar(1, y, 80, ' ');
    }
    PopBackground();
}

}  // namespace

int ClaimCardFile(const std::string& folder, std::ostream& err) {
    if (cardFileLock.acquire(folder) != platform::FolderLockState::Busy) return 0;
    err << "zett: Die Kartei in " << folder << " ist schon in Gebrauch: Zettelfix l\u00e4uft dort bereits.\n";
    return 2;
}

void ReleaseCardFile() { cardFileLock.release(); }

int CheckCatalogueFile(const std::string& folder, const std::string& shareFolder, std::ostream& err) {
    constexpr const char* kName = "ZETT.MSG";
    if (platform::fileExists(folder + kName)) return 0;
    if (!shareFolder.empty() && platform::fileExists(shareFolder + kName)) return 0;
    err << "zett: Die Datei " << kName << " fehlt: gesucht in " << folder;
    if (!shareFolder.empty()) err << " und in " << shareFolder;
    err << ".\n";
    return 2;
}

void StartUp() {
    InitModules();
    ClearScreen();
    LoadConfiguration();
    InitMouse();
    previousExit = platform::exitHandler();
    platform::setExitHandler(ProgramExitHandler);
    DrawDesktop();
}

void ShutDown() {
    SaveConfiguration();
    ShutDownMouse();
    ClearScreen();
    SetCursorShape(1);
}

int RunProgram() {
    StartUp();
    RunLetterList();
    ShutDown();
    return 0;
}
