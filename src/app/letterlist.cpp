#include "app/letterlist.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "cardfile/cardfile.h"
#include "config/configfile.h"
#include "letter/letterform.h"
#include "print/settingsdialog.h"
#include "runtime/catalogue.h"
#include "tui/boxes.h"
#include "tui/keyboard.h"
#include "tui/lineeditor.h"
#include "tui/mouse.h"
#include "tui/picklist.h"
#include "tui/screen.h"
#include "util/textutil.h"

namespace {

constexpr int kKeyLineMessage = 898, kHeaderMessage = 899, kRemoveQuestion = 928, kContinueQuestion = 929,
              kSearchPrompt = 930, kNothingFound = 931;
constexpr uint8_t kLeft = 5, kRight = 75, kFrameStyle = 1;
constexpr int kMaxSearchText = 20;
constexpr uint8_t kEsc = 27;

// The pick list of the letters: it holds no items; every line is read from
// the card file when it is drawn.
class LetterList : public PickList {
public:
    void FetchItem(PString<80>& text, uint8_t& hotKeyPos, uint16_t index) override {
        std::string second;
        LetterListLine(index, x1, x2, text, second);
        hotKeyPos = 0;
    }
};

enum class Command { Open, New, Copy, Remove, Search, Settings, Leave };

// The keys besides Enter and Esc that end the list: the commands' function
// keys, + (as Enter) and - (as F2).
const ExitKeys kListExits{
    {'+', '-'},
    {Scan::F2, Scan::F3, Scan::F4, Scan::F5, Scan::F6, Scan::F7, Scan::F8, Scan::F9, Scan::F10, Scan::CtrlF2}};

// The command of the key that ended a run of the list.
Command CommandOfListEnd(const PickResult& end) {
    if (end.cancelled()) return Command::Leave;
    if (end.exitChar == '-') return Command::New;
    switch (end.exitScan) {
    case Scan::F2: return Command::New;
    case Scan::CtrlF2: return Command::Copy;
    case Scan::F3: return Command::Remove;
    case Scan::F4: return Command::Search;
    case Scan::F8: return Command::Settings;
    case Scan::F10: return Command::Leave;
    default: return Command::Open;  // Enter, +, F5, F6, F7, F9, a click on a line
    }
}

// The keys that act on an empty card file; other keys and clicks are
// ignored.
Command WaitOnEmptyList() {
    for (;;) {
        IdleWait();
        if (MouseClicked) {
            MouseClicked = false;
            continue;
        }
        uint8_t key = GetKey();
        if (key == kEsc) return Command::Leave;
        if (key != 0) continue;
        Command command;
        switch (GetKey()) {
        case Scan::F2: command = Command::New; break;
        case Scan::F6:
        case Scan::F7: command = Command::Open; break;
        case Scan::F8: command = Command::Settings; break;
        case Scan::F10: command = Command::Leave; break;
        default: continue;
        }
        return command;
    }
}

// True when the upper-cased field holds text (itself upper case); compared
// in place, since a search looks at every field of every card.
bool FieldHolds(const PString<50>& field, const std::string& text) {
    const std::size_t length = std::min<std::size_t>(field.len, sizeof field.data);
    for (std::size_t at = 0; at + text.size() <= length; ++at) {
        std::size_t k = 0;
        while (k < text.size() && UpperChar(field.data[at + k]) == text[k]) ++k;
        if (k == text.size()) return true;
    }
    return false;
}

bool CardMatches(const LetterRecord& r, const std::string& text) {
    if (text.empty()) return false;
    for (const auto* field : {&r.recipient, &r.attention, &r.fax, &r.phone, &r.pages})
        if (FieldHolds(*field, text)) return true;
    return false;
}

class LetterListScreen {
public:
    void run();

private:
    std::unique_ptr<LetterList> list_;
    std::unique_ptr<PickItem> line_;  // the text buffer of every line
    uint8_t row_ = 1;                 // the selected row, kept when the list is rebuilt
    std::string searchText_;
    bool continueSearch_ = false;

    void build();
    void tearDown() {
        if (list_) row_ = list_->selectedRow;
        line_.reset();
        list_.reset();
    }
    Command runList();
    uint8_t& selectedRow() { return list_->selectedRow; }
    int32_t selectedPosition() const { return list_->selectedRow - 1 + list_->top; }
    // On an empty card file or a card that cannot be read there is nothing
    // to open; no box is shown.
    bool readSelected() { return SeekEntry(*Cards, selectedPosition()).isOk() && ReadEntry(*Cards).isOk(); }
    void carryOut(Command command);
    void remove();
    void search();
    bool askSearchText();
    void showMatch(int32_t position);
};

// A window that shows every card up to 18, and 18 rows beyond.
void LetterListScreen::build() {
    platform::Status counted;
    int32_t n = EntryCount(*Cards, &counted);
    // An index that cannot be read is said so, not shown as an empty list
    // (a card file that could not be opened has been reported at the
    // start); after the box it is tried once more.
    if (!counted.isOk() && Cards->opened) {
        IoErrorBox(counted);
        n = EntryCount(*Cards);
    }
    uint8_t y1 = 3, y2 = n <= 17 ? static_cast<uint8_t>(n + 4) : 22;
    if (y2 < 15) {
        y1 += 3;
        y2 += 3;
    }
    list_ = std::make_unique<LetterList>();
    InitList(*list_, kLeft, y1, kRight, y2, kFrameStyle, "");
    line_.reset(InitItem("", 0, 0, "", nullptr, nullptr));
    list_->current = line_.get();
    list_->virtualItems = 1;
    list_->count = static_cast<uint16_t>(std::min<int32_t>(n, UINT16_MAX));  // a list counts at most 65535 items
    list_->selectedRow = row_;
    WriteCentered(CaptionColour, 1, 80, y1, Message(kHeaderMessage));
}

Command LetterListScreen::runList() {
    if (EntryCount(*Cards) == 0) {
        Command command = WaitOnEmptyList();
        selectedRow() = command == Command::Leave ? kCancelled : 1;
        list_->top = 0;
        return command;
    }
    return CommandOfListEnd(RunPickList(*list_, kListExits));
}

void LetterListScreen::run() {
    Command command;
    do {
        if (!list_) build();
        command = runList();
        carryOut(command);
    } while (command != Command::Leave);
    tearDown();
}

void LetterListScreen::carryOut(Command command) {
    switch (command) {
    case Command::Open:
        // On an empty card file (F6, F7) or a card that cannot be read
        // there is nothing to open.
        if (readSelected()) OpenLetterForm(ExistingLetter, selectedPosition());
        break;
    case Command::New:
        ClearRecord(*Cards);
        OpenLetterForm(NewLetter, 0);
        tearDown();
        break;
    case Command::Copy:
        if (readSelected()) {
            OpenLetterForm(NewLetter, 0);
            tearDown();
        }
        break;
    case Command::Remove: remove(); break;
    case Command::Search: search(); break;
    case Command::Settings: ConfigRecord = SettingsDialog(ConfigRecord); break;
    case Command::Leave: break;
    }
}

void LetterListScreen::remove() {
    uint8_t answer = QuestionBox(Message(kRemoveQuestion), AnswerKeys);
    if (!YesKeys.has(answer)) return;
    platform::Status removed = SeekEntry(*Cards, selectedPosition());
    if (removed.isOk()) removed = RemoveEntry(*Cards);
    if (!removed.isOk()) IoErrorBox(removed);
    // The last card went: the bar moves up onto the new last one.
    if (selectedRow() + list_->top > EntryCount(*Cards) && list_->top == 0 && selectedRow() > 1) --selectedRow();
    tearDown();
}

// Asks for a new search text; false when the user cancelled.
bool LetterListScreen::askSearchText() {
    OpenWindow(5, 12, 75, 14, 1);
    WriteText(7, 13, Message(kSearchPrompt));
    std::string field;
    EditEnd end = EditLine({.x = 38, .y = 13, .width = kMaxSearchText, .allowed = CharSet::range(32, 255)}, field);
    searchText_ = UpperCase(Trim(field)).substr(0, kMaxSearchText);
    CloseWindow();
    return end.key == 13;
}

void LetterListScreen::search() {
    if (continueSearch_) continueSearch_ = YesKeys.has(QuestionBox(Message(kContinueQuestion), AnswerKeys));
    if (!continueSearch_ && !askSearchText()) return;
    // A new search starts at the first card, a continued one behind the
    // selected card.
    int32_t position = continueSearch_ ? selectedPosition() + 1 : 0;
    // The search ends at the last card or at the first card that cannot be
    // read (and then has found nothing). Only the searched fields are read
    // of each card; the match is then read whole, so that it is the card
    // read last.
    int32_t found = -1;
    const std::string& text = searchText_;
    auto matches = [&text](const LetterRecord& head) { return CardMatches(head, text); };
    // A match past the cards the list can count is none: the list could
    // not select it, and would select (and open or remove) another card.
    if (FindEntryHead(*Cards, position, matches, found).isOk() && found >= 0 && found < list_->count &&
        SeekEntry(*Cards, found).isOk() && ReadEntry(*Cards).isOk()) {
        continueSearch_ = true;
        showMatch(found);
        return;
    }
    continueSearch_ = false;
    ErrorBox(Message(kNothingFound));
}

// The match in the first row, or the window filled to the last card with
// the match selected further down.
void LetterListScreen::showMatch(int32_t position) {
    int32_t row = 1, top = position;
    int32_t past = row + top + list_->innerHeight() - 1 - list_->count;
    if (past > 0) {
        row += past;
        top -= past;
    }
    selectedRow() = static_cast<uint8_t>(row);
    list_->top = static_cast<uint16_t>(top);
}

}  // namespace

void RunLetterList() {
    // Without its card file every letter written now would be lost on
    // saving: the user is told once.
    if (platform::Status opened = OpenCardFile("ZETT", Cards); !opened.isOk()) IoErrorBox(opened);
    PushHelpTopic(0);
    OpenBottomWindow(25, 25);
    std::string keyLine = " ";
    keyLine += Message(kKeyLineMessage);
    DrawKeyLine(static_cast<uint8_t>(ScreenRows()), keyLine);

    LetterListScreen().run();

    CloseWindow();
    (void)CloseCardFile(Cards, true);  // only read from since the last store: nothing to lose
    PopHelpTopic();
}
