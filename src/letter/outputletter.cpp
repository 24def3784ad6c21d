#include "letter/outputletter.h"

#include "cardfile/cardfile.h"
#include "exec/runcommand.h"
#include "platform/childprogram.h"
#include "platform/drives.h"
#include "platform/filesink.h"
#include "print/printerwait.h"
#include "runtime/catalogue.h"
#include "tui/boxes.h"
#include "tui/keyboard.h"
#include "tui/lineeditor.h"
#include "tui/screen.h"
#include "util/textutil.h"
#include "util/valinteger.h"

namespace {

constexpr uint8_t kEnter = 13;
constexpr uint8_t kLogoKind = 6;
constexpr uint8_t kNoGraphics = 5;

const CharSet kAnyText = CharSet::range(32, 255);

// The screen's side of a printer: the keyboard is watched while a port
// waits and while logo bytes flow.
PrinterHooks FormPrinterHooks() { return {WaitForPort, EscTyped}; }

void ShowLogoInFax() { ErrorBox("Grafikeinbindung nur beim Ausdruck m\x94glich!"); }

// The first problem of one output: a failed write of the letter text, else
// of a logo.
void NoteWrites(platform::Status& problem, const TextChannel& text, const MergeResult& merge) {
    problem.update(text.status());
    for (const LogoResult& logo : merge.logos)
        if (logo.end == LogoResult::End::WriteFailed) problem.update(logo.status);
}

// One line of the logo dialog: a prompt and a field at the given column.
// Returns the key that ended the field.
uint8_t EditPrompt(int message, uint8_t column, uint8_t width, std::string& text, uint8_t previousKey) {
    OpenWindow(5, 12, 75, 14, 2);
    WriteText(7, 13, Message(message));
    return EditLine({.x = column, .y = 13, .width = width, .allowed = kAnyText}, text, 1, previousKey).key;
}

// The logo dialog of a kind-6 letter printed with F2. Returns false when
// the user stopped the logo with Esc while it printed.
bool AskAndPrintLogo(LetterPrinter& printer, platform::Status& problem) {
    std::string name;
    uint8_t key = EditPrompt(1104, 44, 30, name, 0);
    CloseWindow();
    if (key != kEnter) return true;  // no logo and no empty line
    std::string percent = "70";
    EditPrompt(1102, 63, 3, percent, key);
    bool printed = true;
    int16_t v = 0;
    if (ValInteger(Trim(percent), v)) {
        LogoResult logo = PrintTopLogo(printer, Trim(name).substr(0, 64), v);
        printed = !logo.stopped();
        if (logo.end == LogoResult::End::WriteFailed) problem.update(logo.status);
    } else {
        ErrorBox(Message(1101));
    }
    CloseWindow();
    printer.text().line("");
    return printed;
}

// The logo part of a kind-6 letter (printer null for a fax); false when
// the letter text is to be left out.
bool LogoPart(uint8_t key, LetterPrinter* printer, platform::Status& problem) {
    if (ConfigRecord.GraphicsMode == kNoGraphics) ErrorBox(Message(1103));
    else if (key == Scan::F2 && printer) return AskAndPrintLogo(*printer, problem);
    else ErrorBox(Message(1100));
    return true;
}

// Runs the fax command in FaxDir on a clear screen and puts drive,
// directory, screen and cursor back afterwards. Returns RunCommand's result.
int16_t SendFax(const LetterRecord& letter) {
    const std::string faxDir = ConfigRecord.FaxDir.str();
    const char oldDrive = CurrentDrive();
    if (!faxDir.empty()) SelectDrive(faxDir[0]);
    const std::string oldDir = platform::currentDirectory();
    if (!faxDir.empty()) platform::changeDirectory(faxDir);
    OpenWindow(1, 1, 80, 25, 5);
    const uint8_t column = CursorColumn(), row = CursorRow();
    // A fax directory without a BITFAX.BAT of its own runs the one of the
    // program folder or the share folder (the exec module's batch lookup).
    const int16_t result = RunCommand(FaxCommand(letter));
    SetCursorPos(column, row);
    CloseWindow();
    platform::changeDirectory(oldDir);
    SelectDrive(oldDrive);
    return result;
}

void ShowProblem(const platform::Status& problem) {
    if (!problem.isOk()) IoErrorBox(problem);
}

// F2 and F4.
void PrintOnScreen(uint8_t key, const LetterRecord& letter, const ProgramFolders& folders) {
    LetterPrinter printer;
    platform::Status problem = printer.open(ConfigRecord, folders.program, FormPrinterHooks());
    if (problem.isOk()) {
        bool withText = letter.kind != kLogoKind || LogoPart(key, &printer, problem);
        MergeResult merge;
        if (withText) merge = WriteLetterText(letter, ConfigRecord, folders, printer.text(), &printer);
        NoteWrites(problem, printer.text(), merge);
    }
    PrintJobs jobs;
    // A print file's last bytes are written on closing: a full disk shows here.
    problem.update(printer.close(jobs));
    // A print job that was stopped or whose command failed says so, in place
    // of the write error it caused.
    if (std::string failed = PrintJobProblem(jobs); !failed.empty()) {
        ErrorBox(failed);
        return;
    }
    ShowProblem(problem);
}

// F3.
void FaxOnScreen(const LetterRecord& letter, const ProgramFolders& folders) {
    platform::FileSink file;
    // Made anew: a link planted at the name is not followed.
    platform::Status problem = file.createFresh(FaxFileName(letter, ConfigRecord.FaxDir.str()));
    if (problem.isOk()) {
        if (letter.kind == kLogoKind) LogoPart(Scan::F3, nullptr, problem);
        TextChannel text(file);
        MergeResult merge = WriteLetterText(letter, ConfigRecord, folders, text, nullptr, ShowLogoInFax);
        NoteWrites(problem, text, merge);
        // The last bytes are written on closing: a full disk shows here.
        problem.update(file.close());
    }
    if (problem.isOk()) {
        if (int16_t r = SendFax(letter); r != 0) problem = platform::Status::error(static_cast<uint16_t>(r));
    }
    ShowProblem(problem);
}

}  // namespace

std::string FaxBaseName(std::string_view recipient) {
    std::string cut = UpperCase(recipient).substr(0, 12);
    std::string joined;
    for (char c : cut)
        if (c != ' ') joined += c;
    std::string name;
    for (char c : Trim(joined.substr(0, 8)))
        if (c >= 'A' && c <= 'Z') name += c;  // "." and everything else outside A-Z go
    return name.empty() ? "FAX" : name;
}

std::string FaxFileName(const LetterRecord& letter, std::string_view faxDir) {
    return AddBackslash(faxDir) + FaxBaseName(letter.recipient.str()) + ".$$$";
}

std::string FaxCommand(const LetterRecord& letter) {
    return "BITFAX.BAT -F" + FaxBaseName(letter.recipient.str()) + ".$$$ -P" + letter.fax.str();
}

MergeResult WriteLetterText(const LetterRecord& letter, const ConfigRecordLayout& config, const ProgramFolders& folders,
                            TextChannel& text, LetterPrinter* printer, const std::function<void()>& logoInFax) {
    MergeResult result = MergeTemplate(letter, config, folders, text, printer, logoInFax);
    if (printer) {
        text.write("\f");
        result.written = text.status();
    }
    return result;
}

LogoResult PrintTopLogo(LetterPrinter& printer, std::string_view file, int16_t percent) {
    return printer.printLogo(file, percent, percent);
}

void OutputLetter(uint8_t key) {
    if (!Cards) return;
    const LetterRecord& letter = Cards->record;
    const ProgramFolders folders = CurrentProgramFolders();
    if (key == Scan::F3) FaxOnScreen(letter, folders);
    else PrintOnScreen(key, letter, folders);
}
