/*
 * Lets the user edit one string in place on a single screen row until a key, a click or the cursor
 * leaving the field ends it. EditLine runs the loop: it draws the field, waits, and hands a click
 * or a key to Field, which changes the caller's string directly. Field works on text padded with
 * blanks to the field width and on a 1-based cursor; it asks to stop by setting pending or by
 * moving the cursor to 0 or past the width. InsertMode lasts from one call to the next and, while
 * editing, also tells whether the indicator window is open.
 */
#include "tui/lineeditor.h"

#include <algorithm>

#include "runtime/catalogue.h"
#include "tui/keyboard.h"
#include "tui/mouse.h"
#include "tui/screen.h"

bool InsertMode = true;

namespace {

constexpr uint8_t kCtrlA = 1, kCtrlF = 6, kCtrlG = 7, kBackspace = 8, kEnter = 13, kCtrlQ = 17, kCtrlT = 20,
                  kCtrlY = 25, kEsc = 27;
constexpr int kInsertMessage = 398;
constexpr uint8_t kIndicatorColumn = 76;

const CharSet kWordDelimiters = CharSet::of(" $'()*+,-./;<>[]^");

// Blanks, digits, letters and everything above 96 are outside these ranges, so Ctrl-F has to test
// for a blank itself.
bool Punctuation(uint8_t c) { return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96); }

// Opens a window that RemoveInsertIndicator closes; CloseWindow names none, so the two calls have
// to stay paired.
void ShowInsertIndicator() {
    const uint8_t row = static_cast<uint8_t>(ScreenRows());
    OpenWindow(kIndicatorColumn, row, 80, row, 4);
    PushBackground(BoxBackground);
    // Appended: GCC 12 misreads a literal joined to a temporary (-Wrestrict).
    std::string indicator = " ";
    indicator += Message(kInsertMessage);
    indicator += ' ';
    WriteText(kIndicatorColumn, row, indicator);
    PopBackground();
}

void RemoveInsertIndicator() { CloseWindow(); }

// The text cut or padded with blanks to exactly width characters.
void FitToWidth(std::string& text, std::size_t width) {
    if (text.size() > width) text.resize(width);
    text.append(width - text.size(), ' ');
}

// Reads the second key of Ctrl-Q in the small "^Q" box at the top left.
// While the box shows, the screen's text colour is the selection colour,
// also for the help viewer that F1 opens from it.
uint8_t ReadPrefixKey() {
    uint8_t saved = TextColour;
    TextColour = SelectionColour;
    OpenWindow(1, 1, 6, 3, 4);
    WriteText(3, 2, "^Q");
    uint8_t k = GetKey();
    // An extended key is consumed whole, so that its code is not typed.
    if (k == 0) GetKey();
    if (k >= 'a' && k <= 'z') k = static_cast<uint8_t>(k - 32);
    CloseWindow();
    TextColour = saved;
    return k;
}

// The editing state of one call.
struct Field {
    const EditField& options;
    uint8_t x, y, width;
    std::string& text;
    int cursor;
    int pending = -1;  // result waiting to become the key; -1 none
    uint8_t clickColumn = 0, clickRow = 0;

    // The column is 1-based and not range-checked; insideText is the test to make first where it
    // may lie outside.
    char at(int column) const { return text[static_cast<std::size_t>(column - 1)]; }
    bool insideText(int column) const { return column >= 1 && column <= static_cast<int>(text.size()); }
    void deleteAt(int column) {
        text.erase(static_cast<std::size_t>(column - 1), 1);
        text += ' ';
    }
    void stepRight() {
        if (cursor < width) ++cursor;
        else if (options.allowPastEnd) cursor = width + 1;
    }
    void draw() {
        // Cursor 0 in a field at x 1 would give column 0, so the screen cursor is not moved then.
        if (x + cursor - 1 >= 1) SetCursorPos(static_cast<uint8_t>(x + cursor - 1), y);
        WriteText(x, y, std::string_view(text).substr(0, width));
    }

    void click() {
        MouseClicked = false;
        int column = PointerColumn(), row = PointerRow();
        bool beside = column < x || column >= x + width;
        // A click in another row ends editing whatever the exits say; one beside the field in its
        // own row does so only when MouseClickKey is among them.
        if (row != y || (beside && options.exits.scans.has(MouseClickKey))) {
            pending = MouseClickKey;
            clickColumn = static_cast<uint8_t>(column);
            clickRow = static_cast<uint8_t>(row);
        } else if (!beside) {
            cursor = column - x + 1;
        } else if (column >= x + width && options.allowPastEnd) {
            cursor = width + 1;
        }
    }

    void extendedKey(uint8_t code) {
        // Exits go first: a scan code listed there ends editing and loses its editing meaning.
        if (options.exits.scans.has(code)) {
            pending = code;
            return;
        }
        switch (code) {
        case Scan::Right:
            if (cursor < width || options.allowPastEnd) ++cursor;
            break;
        case Scan::Left:
            if (cursor > 1) --cursor;
            break;
        case Scan::Home: cursor = 1; break;
        case Scan::End:
            // With "ab" in a width of 4 the cursor goes from 4 back to 2 and then to 3, the blank
            // after the text.
            cursor = width;
            while (at(cursor) == ' ' && cursor > 1) --cursor;
            if (cursor < width) ++cursor;
            break;
        case Scan::Ins:
            InsertMode = !InsertMode;
            if (InsertMode) ShowInsertIndicator();
            else RemoveInsertIndicator();
            break;
        case Scan::Del: deleteAt(cursor); break;
        default: break;
        }
    }

    void deleteWord() {
        if (at(cursor) == ' ') {
            while (insideText(cursor) && at(cursor) == ' ') text.erase(static_cast<std::size_t>(cursor - 1), 1);
        } else {
            while (insideText(cursor) && !kWordDelimiters.has(static_cast<uint8_t>(at(cursor))))
                text.erase(static_cast<std::size_t>(cursor - 1), 1);
            // Takes one delimiter along with the word: "ab cd" at column 1 becomes "cd" and
            // padding.
            if (insideText(cursor)) text.erase(static_cast<std::size_t>(cursor - 1), 1);
        }
        FitToWidth(text, width);
    }

    void controlKey(uint8_t k, const std::string& original) {
        switch (k) {
        case kCtrlA:
            // The first step gets off the start of a word: in "ab cd" column 5 goes to 4, and 4
            // goes to 1.
            if (cursor > 1) --cursor;
            while (cursor > 1 && at(cursor - 1) != ' ') --cursor;
            break;
        case kCtrlF:
            while (cursor < width && at(cursor) != ' ') ++cursor;
            while (cursor < width && (at(cursor) == ' ' || Punctuation(static_cast<uint8_t>(at(cursor))))) ++cursor;
            break;
        case kCtrlG: deleteAt(cursor); break;
        case kBackspace:
            if (cursor > 1) {
                deleteAt(cursor - 1);
                --cursor;
            } else if (options.exits.chars.has(kBackspace)) {
                cursor = 0;
            }
            break;
        case kCtrlQ:
            switch (ReadPrefixKey()) {
            case 'L':
                // The original was saved before padding, so it may not have the field's width.
                text = original;
                FitToWidth(text, width);
                break;
            case 'Y': std::fill(text.begin() + (cursor - 1), text.end(), ' '); break;
            default: break;
            }
            break;
        case kCtrlT: deleteWord(); break;
        case kCtrlY:
            text.assign(width, ' ');
            cursor = 1;
            break;
        default: break;
        }
    }

    void type(uint8_t k) {
        if (InsertMode) {
            if (text.back() == ' ') {
                text.pop_back();
            } else if (options.wrapSignal) {
                // No blank is dropped here, so the text grows to width + 1: "abc" with x typed at
                // column 2 gives "axbc" for the caller to wrap.
                pending = kWrapKey;
            } else {
                Beep();
                return;
            }
            text.insert(text.begin() + (cursor - 1), static_cast<char>(k));
        } else {
            text[static_cast<std::size_t>(cursor - 1)] = static_cast<char>(k);
        }
        stepRight();
    }
};

}  // namespace

EditEnd EditLine(const EditField& field, std::string& text, uint8_t cursor, uint8_t previousKey) {
    const uint8_t width = field.width;
    // The clamp and the text.back() in type need at least one column.
    if (width == 0) return {previousKey, cursor};
    if (InsertMode) ShowInsertIndicator();
    const std::string original = text;
    SetCursorShape(1);
    Field f{field, field.x, field.y, width, text, std::clamp<int>(cursor, 1, width)};
    FitToWidth(text, width);
    f.draw();
    uint8_t k = previousKey;
    bool done = false;
    while (!done) {
        IdleWait();
        bool keyRead = false;
        if (MouseClicked) {
            f.click();
        } else {
            keyRead = true;
            k = GetKey();
            if (k == 0 && KeyWaiting()) f.extendedKey(GetKey());
            if (k != kEnter && k != kEsc) f.controlKey(k, original);
            // The steps above can leave the cursor at 0 or width + 1, where there is no cell to
            // type into.
            if (field.allowed.has(k) && f.cursor >= 1 && f.cursor <= width) f.type(k);
        }
        f.draw();
        // Only a key read in this turn can end editing by itself: a click
        // leaves the key of an earlier turn (or the caller's) in place.
        done = (keyRead && (k == kEnter || k == kEsc || field.exits.chars.has(k))) || f.pending >= 0 ||
               f.cursor > width || f.cursor == 0;
    }
    // A pending result takes the place of k. The text keeps its edits even after Esc.
    EditEnd end{f.pending >= 0 ? static_cast<uint8_t>(f.pending) : k, static_cast<uint8_t>(f.cursor), f.clickColumn,
                f.clickRow};
    if (InsertMode) RemoveInsertIndicator();
    SetCursorShape(0);
    return end;
}

void ResetLineEditor() { InsertMode = true; }
