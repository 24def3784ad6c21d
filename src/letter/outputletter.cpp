#include "letter/outputletter.h"

#include "cardfile/cardfile.h"
#include "config/configfile.h"
#include "exec/runcommand.h"
#include "letter/templatemerge.h"
#include "platform/childprogram.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "print/logoprint.h"
#include "print/printer.h"
#include "print/printerwait.h"
#include "runtime/catalogue.h"
#include "runtime/programdir.h"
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

// The first error of one output, shown when the output has ended.
struct OutputProblem {
    uint16_t code = 0;
    void note(uint16_t c) {
        if (code == 0) code = c;
    }
};

platform::Status OpenFaxFile(const LetterRecord& letter) {
    OutputFile.assign(FaxFileName(letter));
    // Made anew: a link planted at the name is not followed.
    platform::Status status = OutputFile.rewriteFresh();
    OutputOpen = status.isOk();
    return status;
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
bool AskAndPrintLogo(OutputProblem& problem) {
    std::string name;
    uint8_t key = EditPrompt(1104, 44, 30, name, 0);
    CloseWindow();
    if (key != kEnter) return true;  // no logo and no empty line
    std::string percent = "70";
    EditPrompt(1102, 63, 3, percent, key);
    bool printed = true;
    int16_t v = 0;
    if (ValInteger(Trim(percent), v)) printed = LogoPrint(Trim(name).substr(0, 64), v, v);
    else ErrorBox(Message(1101));
    CloseWindow();
    if (uint16_t r = OutputFile.writeLine("").code(); platform::isWriteFailure(r)) problem.note(r);
    return printed;
}

// The logo part of a kind-6 letter; false when the letter text is to be
// left out.
bool LogoPart(uint8_t key, OutputProblem& problem) {
    if (ConfigRecord.GraphicsMode == kNoGraphics) ErrorBox(Message(1103));
    else if (key == Scan::F2) return AskAndPrintLogo(problem);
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

void ShowProblem(uint16_t code) {
    if (code != 0) IoErrorBox(platform::Status::error(code));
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

std::string FaxFileName(const LetterRecord& letter) {
    return AddBackslash(ConfigRecord.FaxDir.str()) + FaxBaseName(letter.recipient.str()) + ".$$$";
}

std::string FaxCommand(const LetterRecord& letter) {
    return "BITFAX.BAT -F" + FaxBaseName(letter.recipient.str()) + ".$$$ -P" + letter.fax.str();
}

uint16_t WriteLetterText(const LetterRecord& letter, bool toFax) {
    // The merge returns its first error: a write error ends the letter; a
    // template that cannot be read only gives no lines.
    const uint16_t merged = MergeTemplate(letter, toFax).code();
    uint16_t error = platform::isWriteFailure(merged) ? merged : 0;
    if (!toFax) {
        if (uint16_t r = OutputFile.write("\f").code(); platform::isWriteFailure(r) && error == 0) error = r;
    }
    return error;
}

void OutputLetter(uint8_t key) {
    if (!Cards) return;
    const LetterRecord& letter = Cards->record;
    const bool fax = key == Scan::F3;
    OutputProblem problem;
    const platform::Status opened = fax ? OpenFaxFile(letter) : OpenPrinter();
    if (!OutputOpen) problem.note(opened.code() ? opened.code() : 5);

    if (OutputOpen) {
        // An InitString that could not be written ends the letter before
        // its text, as a failed write in the text does.
        problem.note(opened.code());
        bool withText = letter.kind != kLogoKind || LogoPart(key, problem);
        if (withText && opened.isOk()) problem.note(WriteLetterText(letter, fax));
    }
    // A disk file's last bytes are written on closing: a full disk shows here.
    problem.note(ClosePrinter().code());
    // A print job that was stopped or whose command failed says so, in place
    // of the write error it caused.
    if (!fax) {
        if (std::string failed = TakePrintJobProblem(); !failed.empty()) {
            ErrorBox(failed);
            return;
        }
    }

    if (fax && problem.code == 0) {
        if (int16_t r = SendFax(letter); r != 0) problem.note(static_cast<uint16_t>(r));
    }
    ShowProblem(problem.code);
}
