/*
 * Loads, draws and runs framed pick lists whose items are either linked in memory or supplied one
 * at a time through FetchItem. LoadMenu builds the linked items from a menu file, the Init
 * functions open the window, and ListRun loops over drawing the bar, waiting for a key or click
 * and acting on it. The selected item is selectedRow + top, where top counts the items scrolled
 * off above. Drawing works on the list's current item, which many calls move, so SetCurrent has to
 * come before DrawItem or any use of current.
 */
#include "tui/picklist.h"

#include <algorithm>

#include "platform/keywords.h"
#include "runtime/programdir.h"
#include "platform/files.h"
#include "tui/boxes.h"
#include "tui/keyboard.h"
#include "tui/mouse.h"
#include "tui/screen.h"
#include "util/textutil.h"

namespace {

// The text cut after width visible characters; the colour codes (01h and
// the attribute behind it) take no room.
std::string FitInside(std::string text, int width) {
    // With width 3, a colour code followed by "abcd" is cut before the "d": the code's two bytes
    // stay in the text but are not counted.
    int shown = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\x01') {
            // Steps over the attribute too, which would otherwise count as a character or be taken
            // for another code.
            ++i;
            continue;
        }
        if (shown++ == width) {
            text.resize(i);
            break;
        }
    }
    return text;
}

const char* const kDamagedMenuFile = "Fehler in Pulldowndatei! Bitte bei Hotline melden. <Taste>";
constexpr uint8_t kEnter = 13, kEsc = 27;
constexpr char kUpMark = '\x18', kDownMark = '\x19';

// The length is tested first because the first byte of an empty text means nothing.
bool IsSeparatorText(const PString<80>& text) { return text.len > 0 && text.data[0] == '-'; }

// The hot-key position when it points into the text, else 0.
uint8_t ValidHotKey(const PString<80>& text, uint8_t pos) { return pos <= std::min<int>(text.len, 80) ? pos : 0; }

// A header that a list can be drawn and run with.
bool UsableHeader(const MenuHeaderRecord& h) {
    // Rows y1 = 5 and y2 = 10 leave 4 inner rows. The list needs at least as many items as rows,
    // so no row is left without one, and the minimum of 1 also refuses corners in the wrong order.
    int innerHeight = h.y2 - h.y1 - 1, innerWidth = h.x2 - h.x1 - 1;
    return h.type == kMenuHeaderType && !h.title.damaged() && h.count > 0 && innerHeight >= 1 && innerWidth >= 1 &&
           h.x1 >= 1 && h.y1 >= 1 && h.x2 <= ScreenColumns() && h.y2 <= ScreenRows() && innerHeight <= h.count &&
           h.firstItem.get() >= 0;
}

}  // namespace

// ---- Items ----

PickItem::~PickItem() {
    // The neighbours are joined to each other, so an item can be deleted from any place in the
    // chain; head, tail and current of a list are not adjusted.
    if (prev) prev->next = next;
    if (next) next->prev = prev;
}

// The "@" is looked for only when no position is given: "A@bc" becomes "Abc" with hot key 2. An
// "@" at the very end gives a position one past the text, which ValidHotKey later turns into 0.
// The text is cut to 80 characters first, so a marker behind that is lost.
PickItem* InitItem(std::string_view text, uint8_t hotKeyPos, uint8_t tag, std::string_view command, PickItem* prev,
                   PickItem* next) {
    auto* item = new PickItem;
    std::string t(text.substr(0, std::min<std::size_t>(text.size(), 80)));
    if (hotKeyPos == 0) {
        std::size_t at = t.find('@');
        if (at != std::string::npos) {
            hotKeyPos = static_cast<uint8_t>(at + 1);
            t.erase(at, 1);
        }
    }
    item->text = t;
    item->hotKeyPos = hotKeyPos;
    item->tag = tag;
    item->command = command;
    // Only the facing links of the two neighbours change, so prev and next must be adjacent or
    // null. The new item belongs to the list whose chain it joins.
    item->prev = prev;
    item->next = next;
    if (prev) prev->next = item;
    if (next) next->prev = item;
    return item;
}

// ---- The list object ----

PickList::PickList() = default;

PickList::~PickList() {
    // With virtualItems set, the current item is not deleted here and remains the business of
    // whoever supplied it.
    if (!virtualItems) {
        while (head) {
            // Read before the delete, which frees the item that holds the link.
            PickItem* next = head->next;
            delete head;
            head = next;
        }
        tail = current = nullptr;
    }
    // CloseWindow is not told which window to close; the flag keeps a list drawn without a window
    // of its own from closing another one.
    if (windowOpen) CloseWindow();
}

// Leaves text and hot key alone, so items linked in memory appear as stored. Both are passed by
// reference with the item's number, before the item is drawn or examined.
void PickList::FetchItem(PString<80>&, uint8_t&, uint16_t) {}

// Expects a list without items: new ones are appended at tail, while count is taken from the
// header. The file is opened with the record size, so seek counts records and the header of menu 3
// is record 3. After a failure the fields and the items read so far stay in the list, and the
// caller must mark it invalid.
MenuProblem PickList::LoadMenu(int menuNumber) {
    platform::DosFile file(ProgramFile("ZETT.PUL"));
    if (platform::Status opened = file.resetReadOnly(kMenuRecordSize); !opened.isOk()) return {opened, false};
    MenuHeaderRecord header{};
    // A missing header record reads as type 0, like a wrong one: the file
    // is damaged, whatever the read said.
    if (menuNumber >= 0 && menuNumber <= kMaxMenuNumber && file.seek(menuNumber).isOk()) (void)file.read(&header);
    if (!UsableHeader(header)) return {.status = {}, .damaged = true};  // the file is closed by its destructor
    x1 = header.x1;
    x2 = header.x2;
    y1 = header.y1;
    y2 = header.y2;
    count = header.count;
    frameStyle = header.frameStyle;
    ownsWindow = header.ownsWindow;
    title = header.title.str();

    // Needs x1 and x2 from above. With an inner width of 20 a text of 12 characters gets 8 blanks;
    // beyond 40, the capacity of a record's text, nothing is padded.
    std::size_t padTo = static_cast<std::size_t>(std::min(innerWidth(), 40));
    MenuProblem problem;
    platform::Status status = file.seek(header.firstItem.get());
    // A failed seek skips the loop through this condition and is reported below.
    for (int i = 0; status.isOk() && i < header.count; ++i) {
        MenuItemRecord record{};
        // Every failed read of an item is a read error (100).
        if (!file.read(&record).isOk()) {
            status = platform::Status::error(100, file.name());
            break;
        }
        if (record.text.damaged() || record.command.damaged()) {
            problem.damaged = true;
            break;
        }
        std::string text = record.text.str();
        if (text.size() < padTo) text.append(padTo - text.size(), ' ');
        PickItem* item = InitItem(text, record.hotKeyPos, record.tag, record.command.str(), tail, nullptr);
        // A position beyond the text would later index past it, so it is set to 0, meaning no hot
        // key.
        item->hotKeyPos = ValidHotKey(item->text, item->hotKeyPos);
        if (!head) head = item;
        tail = current = item;
    }
    problem.status = status.update(file.close());
    return problem;
}

void ShowMenuProblem(const MenuProblem& problem) {
    // Damage goes before an I/O error, so at most one box appears.
    if (problem.damaged) ErrorBox(kDamagedMenuFile);
    else if (!problem.status.isOk()) IoErrorBox(problem.status);
}

// Numbers start at 1. A linked list is walked from its head, and a number past the end leaves
// current null, which callers have to check. A virtual list has a single current item, so only the
// number changes.
void PickList::SetCurrent(uint16_t index) {
    currentIndex = index;
    if (virtualItems) return;
    current = head;
    for (int i = 1; i < index && current; ++i) current = current->next;
}

void PickList::DrawItem(uint8_t y) {
    if (!current) return;
    FetchItem(current->text, current->hotKeyPos, currentIndex);
    // A separator becomes a line only when the whole list fits the window; in a scrolling list it
    // is drawn as ordinary text.
    if (IsSeparatorText(current->text) && innerHeight() == count) {
        // Two longer than the inner width, so that the ends replace the frame's own characters in
        // columns x1 and x2 with pieces that join the line to it.
        std::string line(static_cast<std::size_t>(innerWidth() + 2), kFrameHorizontal);
        line.front() = '\xC3';
        line.back() = '\xB4';
        WriteColored(FrameColour, x1, y, line);
        return;
    }
    // The menu builder makes every text fit its window; one of a damaged
    // menu file is cut at the frame, so that nothing is drawn outside the
    // window (and left there once it is closed).
    WriteCodedText(static_cast<uint8_t>(x1 + 1), y, FitInside(current->text.str(), innerWidth()));
    uint8_t hot = ValidHotKey(current->text, current->hotKeyPos);
    if (hot > 0 && hot <= innerWidth()) SetAttributes(static_cast<uint8_t>(x1 + hot), y, 1, HotKeyColour);
}

void PickList::DrawAll() {
    if (!valid) return;
    // With top = 3 the first row shows item 4.
    SetCurrent(static_cast<uint16_t>(top + 1));
    for (int y = y1 + 1; y < y2; ++y) {
        DrawItem(static_cast<uint8_t>(y));
        // Follows the link instead of calling SetCurrent for each row, which would walk from the
        // head again. Afterwards current stands behind the last row drawn, not on the selection.
        if (!virtualItems && current) current = current->next;
        ++currentIndex;
    }
}

// ---- Initialisation ----

namespace {

void OpenListWindow(PickList& list) {
    OpenWindow(list.x1, list.y1, list.x2, list.y2, list.frameStyle);
    // A title longer than the frame (a damaged menu file) is cut to it.
    WriteCentered(CaptionColour, list.x1, list.x2, list.y1, FitInside(list.title.str(), list.innerWidth()));
    // Makes the destructor close the window.
    list.windowOpen = true;
}

}  // namespace

// Opens the window but adds and draws no items; they appear when the list is run.
void InitList(PickList& list, uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t frameStyle,
              std::string_view title) {
    list.x1 = x1;
    list.y1 = y1;
    list.x2 = x2;
    list.y2 = y2;
    list.frameStyle = frameStyle;
    list.title = title;
    OpenListWindow(list);
}

// The file has to be read first, since it holds the window's corners. A menu without its own
// window is drawn onto what is already there. After a problem valid is 0, which makes DrawAll and
// RunPickList do nothing.
MenuProblem InitFromFile(PickList& list, int menuNumber) {
    MenuProblem problem = list.LoadMenu(menuNumber);
    list.valid = problem.any() ? 0 : 1;
    if (list.valid && list.ownsWindow) OpenListWindow(list);
    list.DrawAll();
    return problem;
}

// ---- Running a list ----

namespace {

// One run of a list: the bar, the keys and the mouse.
class ListRun {
public:
    ListRun(PickList& list, const ExitKeys& exits) : l_(list), exits_(exits) {}

    PickResult run();

private:
    PickList& l_;
    const ExitKeys& exits_;
    // A reference into the list, so the bar's place outlives the run and the next run starts from
    // it.
    uint8_t& row_ = l_.selectedRow;
    int inner() const { return l_.innerHeight(); }
    int selected() const { return row_ + l_.top; }
    bool itemsFollow() const { return selected() < l_.count; }
    bool itemsPrecede() const { return selected() > 1; }

    // The item number index, fetched into the current item.
    PickItem* fetch(int index) {
        // For a virtual list the next fetch overwrites the same item, so the returned pointer must
        // be used before that. Null means that there is no such item.
        l_.SetCurrent(static_cast<uint16_t>(index));
        if (l_.current) l_.FetchItem(l_.current->text, l_.current->hotKeyPos, static_cast<uint16_t>(index));
        return l_.current;
    }
    bool separatorAt(int row) {
        // Matches DrawItem: in a scrolling list nothing is treated as a separator, and the bar can
        // stop anywhere.
        if (l_.scrolls()) return false;
        PickItem* item = fetch(l_.top + row);
        return item && IsSeparatorText(item->text);
    }
    // Keeps the selection inside the window and the item range (a list run
    // again after its item count changed, or a bar left at 255).
    void clampSelection() {
        // With 5 rows and 12 items, row 5 and top 10 would select item 15; top becomes 7 and the
        // last item is selected. An empty list ends up with row 1 and top 0.
        int rows = std::min<int>(inner(), l_.count);
        if (row_ < 1 || row_ == kCancelled) row_ = 1;
        if (row_ > rows) row_ = static_cast<uint8_t>(std::max(rows, 1));
        if (selected() > l_.count) l_.top = static_cast<uint16_t>(std::max(0, l_.count - row_));
    }

    void drawBar();
    void drawRow() {
        // Redraws the selected item in its normal colours, which removes the bar. Current has to
        // be set again because drawing and searching move it.
        l_.SetCurrent(static_cast<uint16_t>(selected()));
        l_.DrawItem(static_cast<uint8_t>(l_.y1 + row_));
    }
    void moveBarTo(int row);
    void waitWithDragging();
    bool handleClick(uint8_t& key);
    void selectItem(int index);
    void toLast() {
        if (l_.scrolls()) {
            // With 12 items in 5 rows this gives row 5 and top 7, which is item 12.
            row_ = static_cast<uint8_t>(inner());
            l_.top = static_cast<uint16_t>(l_.count - inner());
        } else {
            row_ = static_cast<uint8_t>(l_.count);
            l_.top = 0;
        }
    }
    void up();
    void down();
    bool hotKey(uint8_t key);
};

void ListRun::drawBar() {
    uint8_t row = static_cast<uint8_t>(l_.y1 + row_);
    PushBackground(BoxBackground);
    PickItem* item = fetch(selected());
    // Only attributes change, so the text must already be on the screen. The hot key is coloured
    // afterwards because the bar covers its cell too.
    SetAttributes(static_cast<uint8_t>(l_.x1 + 1), row, static_cast<uint8_t>(l_.innerWidth()), SelectionColour);
    if (item) {
        uint8_t hot = ValidHotKey(item->text, item->hotKeyPos);
        if (hot > 0 && hot <= l_.innerWidth())
            SetAttributes(static_cast<uint8_t>(l_.x1 + hot), row, 1, SelectedHotKeyColour);
    }
    PopBackground();
    // The marks sit in the lower frame at x2 - 5 and x2 - 4, the same columns that handleClick
    // tests. Where nothing lies in a direction, the frame character is put back.
    if (l_.scrolls()) {
        char down = itemsFollow() ? kDownMark : kFrameHorizontal;
        char upMark = itemsPrecede() ? kUpMark : kFrameHorizontal;
        WriteColored(FrameColour, static_cast<uint8_t>(l_.x2 - 5), l_.y2, std::string_view(&down, 1));
        WriteColored(FrameColour, static_cast<uint8_t>(l_.x2 - 4), l_.y2, std::string_view(&upMark, 1));
    }
}

// Moves the bar to an inner row, skipping a separator downwards.
void ListRun::moveBarTo(int row) {
    // Comes before row_ changes, since it restores the row that row_ names.
    drawRow();
    row_ = static_cast<uint8_t>(row);
    if (separatorAt(row_) && row_ < inner()) ++row_;
    drawBar();
}

// The idle wait; while the left button is held the bar follows the
// pointer, and below or above the window the list scrolls.
void ListRun::waitWithDragging() {
    PointerMoved = true;
    while (!KeyWaiting() && !MouseClicked) {
        if (PointerMoved) ShowPointer();
        if (!LeftButtonDown) continue;
        int column = PointerColumn(), row = PointerRow();
        bool inside = column > l_.x1 && column < l_.x2 && row > l_.y1 && row < l_.y2;
        if (inside && row - l_.y1 != row_) {
            // The pointer covers a character and puts it back when hidden. Hiding it after the
            // redraw could write that old character over the new row.
            HidePointer();
            moveBarTo(row - l_.y1);
            PointerMoved = true;
        }
        bool besideMarks = column > l_.x1 && column < l_.x2 - 5;
        if (l_.scrolls() && besideMarks) {
            // The stuffed key ends this wait, run() handles it like a typed one and then waits
            // again, so scrolling goes on while the button is held. The tests for further items
            // keep the list from wrapping round at its ends.
            if (row >= l_.y2 && row < ScreenRows() && itemsFollow()) StuffKey(KeyWord::Down);
            else if (row <= l_.y1 && itemsPrecede()) StuffKey(KeyWord::Up);
        }
    }
    HidePointer();
}

// A click: the marks page, an item is chosen. True when the list ends.
bool ListRun::handleClick(uint8_t& key) {
    // Cleared at once, or the next wait would end immediately on the same click.
    MouseClicked = false;
    if (!MouseEnabled) return false;
    int column = PointerColumn(), row = PointerRow();
    if (row == l_.y2 && column == l_.x2 - 4) {
        // Scan codes 49h and 51h are Page Up and Page Down, which run() takes from the keyboard on
        // its next round.
        StuffKey(0x4900);
    } else if (row == l_.y2 && column == l_.x2 - 5) {
        StuffKey(0x5100);
    } else if (column > l_.x1 && column < l_.x2 && row > l_.y1 && row < l_.y2) {
        row_ = static_cast<uint8_t>(row - l_.y1);
        // A click on a separator moves the bar to the item below it but chooses nothing.
        if (separatorAt(row_) && row_ < inner()) {
            ++row_;
            return false;
        }
        key = kEnter;
        return true;
    }
    return false;
}

// Makes item number index the selection, scrolled into view.
void ListRun::selectItem(int index) {
    // With 5 rows, item 3 gives top 0 and row 3, while item 8 gives top 3 and row 5. Nothing is
    // drawn, because the list ends after this.
    if (index <= inner()) {
        l_.top = 0;
        row_ = static_cast<uint8_t>(index);
    } else {
        row_ = static_cast<uint8_t>(inner());
        l_.top = static_cast<uint16_t>(index - inner());
    }
}

// Inside the window only the row number changes, as run() has already removed the old bar and
// draws the new one. The whole list is redrawn when it scrolls or wraps from the first item to the
// last.
void ListRun::up() {
    if (row_ > 1) {
        --row_;
        if (separatorAt(row_) && row_ > 1) --row_;
    } else if (l_.top > 0) {
        --l_.top;
        l_.DrawAll();
    } else {
        toLast();
        l_.DrawAll();
    }
}

// The counterpart of up(): the bar moves, then the list scrolls, and behind the last item it wraps
// to the first.
void ListRun::down() {
    if (row_ < inner()) {
        ++row_;
        if (separatorAt(row_) && row_ < inner()) ++row_;
    } else if (l_.scrolls() && itemsFollow()) {
        ++l_.top;
        l_.DrawAll();
    } else {
        row_ = 1;
        l_.top = 0;
        l_.DrawAll();
    }
}

// Searches from the first item, including those scrolled out of view, and the first match wins.
// The key must be in upper case already, since only the item's character is converted here.
bool ListRun::hotKey(uint8_t key) {
    for (int i = 1; i <= l_.count; ++i) {
        PickItem* item = fetch(i);
        if (!item) break;
        uint8_t hot = ValidHotKey(item->text, item->hotKeyPos);
        if (hot > 0 && static_cast<uint8_t>(UpperChar(item->text.data[hot - 1])) == key) {
            selectItem(i);
            return true;
        }
    }
    return false;
}

PickResult ListRun::run() {
    clampSelection();
    l_.DrawAll();
    uint8_t ch = 0, scan = 0;
    for (;;) {
        drawBar();
        waitWithDragging();
        // The bar is removed before any action, because the actions change row_ and would leave it
        // standing.
        drawRow();
        // Reset on every round so that a click cannot end the list with the key of an earlier
        // round.
        ch = scan = 0;
        if (MouseClicked) {
            if (handleClick(ch)) break;
            continue;
        }
        ch = GetKey();
        if (ch == 0) {
            scan = GetKey();
        } else {
            // Exit characters are compared after this, so a letter in exits.chars matches only in
            // upper case.
            ch = static_cast<uint8_t>(UpperChar(static_cast<char>(ch)));
        }
        if (ch == kEsc) {
            // Only the row is overwritten; top stays, and clampSelection puts the bar on row 1
            // when the list is run again.
            row_ = kCancelled;
            break;
        }
        if (ch == kEnter) break;
        if (ch != 0) {
            // An item's hot key comes before an exit character. If the key is both, the item is
            // selected and the character is reported as well.
            if (hotKey(ch) || exits_.chars.has(ch)) break;
            continue;
        }
        switch (scan) {
        case Scan::Home:
            row_ = 1;
            l_.top = 0;
            l_.DrawAll();
            break;
        case Scan::End:
            toLast();
            l_.DrawAll();
            break;
        case Scan::Up: up(); break;
        case Scan::Down: down(); break;
        case Scan::PgUp:
            if (l_.scrolls()) {
                // Moves the selection back by one window height: with 5 rows, top 8 and row 3
                // (item 11) become top 5 and row 1 (item 6).
                l_.top = static_cast<uint16_t>(std::max(0, l_.top + row_ - 1 - inner()));
                row_ = 1;
                l_.DrawAll();
            }
            break;
        case Scan::PgDn:
            if (l_.scrolls()) {
                // With 5 rows, item 11 leads to top 11 and row 5, which is item 16. If there are
                // only 14 items, top is held at 9 and the last item is selected.
                int top = l_.top + row_;
                if (top + inner() > l_.count) top = l_.count - inner();
                l_.top = static_cast<uint16_t>(top);
                row_ = static_cast<uint8_t>(inner());
                l_.DrawAll();
            }
            break;
        default: break;
        }
        // A key of the caller's exit set ends the list after its own action;
        // F10 there is no cancel.
        if (exits_.scans.has(scan)) break;
        if (scan == Scan::F10) {
            row_ = kCancelled;
            break;
        }
    }
    // The first value is the row in the window, not the item number, which is row + top. After
    // Enter or a plain hot key the other two are 0 unless that key is in the exit set.
    return {row_, exits_.chars.has(ch) ? ch : uint8_t{0}, scan != 0 && exits_.scans.has(scan) ? scan : uint8_t{0}};
}

}  // namespace

PickResult RunPickList(PickList& list, const ExitKeys& exits) {
    // An invalid list returns its row untouched, without drawing or waiting.
    if (!list.valid) return {list.selectedRow};
    return ListRun(list, exits).run();
}

// The list lives only for this call, so its items and window are gone on return. An empty result
// means that loading failed, with the reason in problem; a cancelled menu does return a result,
// with row kCancelled.
std::optional<PickResult> RunMenu(int menuNumber, MenuProblem& problem) {
    PickList list;
    problem = InitFromFile(list, menuNumber);
    if (!list.valid) return std::nullopt;
    return RunPickList(list);
}
