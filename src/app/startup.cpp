#include "app/startup.h"

#include "app/letterlist.h"
#include "config/configfile.h"
#include "exec/runcommand.h"
#include "platform/console.h"
#include "platform/exitchain.h"
#include "platform/files.h"
#include "platform/folderlock.h"
#include "runtime/catalogue.h"
#include "tui/boxes.h"
#include "tui/help.h"
#include "tui/keyboard.h"
#include "tui/lineeditor.h"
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

// The configuration, or its problem as one line on the console and exit
// code 2: before any window exists and before the exit handler is chained.
void TakeConfiguration() {
    ConfigProblem problem = LoadConfiguration();
    if (!problem.any()) return;
    platform::consoleWrite(ConfigProblemLine(problem));
    platform::consoleWrite("\r\n");
    StopProgram(2);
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
    // Without a catalogue every message is empty and the built-in answer
    // keys stay in force: the program still runs.
    LoadCatalogue("ZETT");
    // Window stack, backgrounds and cursor type; the line editor's insert mode.
    ResetScreen();
    ResetLineEditor();
    TakeConfiguration();
    FillActiveColours();
    InitMouse();
    previousExit = platform::exitHandler();
    platform::setExitHandler(ProgramExitHandler);
    DrawDesktop();
}

void ShutDown() {
    // The settings of this run are lost; the program still ends normally.
    if (!SaveConfiguration().isOk()) ErrorBox("Fehler beim Schreiben der Zettelfix Konfigurationsdatei! <Taste> ");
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
