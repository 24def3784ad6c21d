// Pull-down menus and pick lists: one object type for menus loaded from
// ZETT.PUL and for scrolling lists whose lines the program supplies (the
// letter list). A list draws a framed window with a title, one item per
// row, a highlight bar moved with the cursor keys, hot keys or the mouse,
// and ends when an item is chosen, the list is cancelled or one of the
// caller's exit keys is pressed; a run returns how it ended.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/status.h"
#include "tui/exitkeys.h"
#include "tui/menufile.h"
#include "util/pstring.h"

constexpr uint8_t kCancelled = 255;

// What kept a menu from loading out of ZETT.PUL: a file error (its status)
// or a damaged menu file. Nothing is shown: the caller shows it with
// ShowMenuProblem.
struct MenuProblem {
    platform::Status status;
    bool damaged = false;
    bool any() const { return damaged || !status.isOk(); }
};
// The box of a menu that could not be loaded: for a damaged file the error
// box "Fehler in Pulldowndatei! Bitte bei Hotline melden.", else the DOS
// error box of the status; nothing when there was no problem.
void ShowMenuProblem(const MenuProblem& problem);

// ---- Items and lists ----

struct PickItem {
    PickItem* prev = nullptr;
    PickItem* next = nullptr;
    PString<80> text{};
    uint8_t hotKeyPos = 0;  // 1-based position of the hot-key letter; 0 none
    uint8_t tag = 0;
    PString<15> command{};
    // Unlinks the item from the neighbours it has.
    ~PickItem();
};

// A new item linked between prev and next (either may be null). Text is
// cut to 80 characters, command to 15; with hotKeyPos 0 the first "@" of
// the text becomes the hot-key position and is removed.
PickItem* InitItem(std::string_view text, uint8_t hotKeyPos, uint8_t tag, std::string_view command, PickItem* prev,
                   PickItem* next);

class PickList {
public:
    PickList();
    PickList(const PickList&) = delete;
    PickList& operator=(const PickList&) = delete;

    // Fills in text and hot key of item number index before it is drawn or
    // tested; the base list's items already hold theirs.
    virtual void FetchItem(PString<80>& text, uint8_t& hotKeyPos, uint16_t index);
    // Reads menu number n from ZETT.PUL; what kept it from loading, if
    // anything. Items read before a failure stay in the list.
    virtual MenuProblem LoadMenu(int menuNumber);
    // Draws the current item on screen row y.
    virtual void DrawItem(uint8_t y);
    // Disposes the items (unless virtual) and closes the list's window.
    virtual ~PickList();

    uint8_t x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    uint8_t frameStyle = 0;
    uint16_t count = 0;
    uint16_t currentIndex = 0;
    uint16_t top = 0;  // items scrolled off above the window
    // Row of the highlight bar inside the window (1-based); kCancelled once
    // the list was cancelled. It and top survive between runs, so that a
    // list run again opens on the same item (after a cancel, on row 1).
    uint8_t selectedRow = 1;
    PString<60> title{};
    uint8_t valid = 1;
    uint8_t virtualItems = 0;
    uint8_t ownsWindow = 1;
    PickItem* head = nullptr;
    PickItem* tail = nullptr;
    PickItem* current = nullptr;

    int innerHeight() const { return y2 - y1 - 1; }
    int innerWidth() const { return x2 - x1 - 1; }
    bool scrolls() const { return innerHeight() < count; }

    // Makes item number index current.
    void SetCurrent(uint16_t index);
    // Draws every inner row from item top + 1 on.
    void DrawAll();

    // True once the list has opened its framed window.
    bool windowOpen = false;
};

// Sets the frame and title of a (freshly constructed) list, opens its
// window and writes the title centred on the top frame line.
void InitList(PickList& list, uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t frameStyle,
              std::string_view title);
// Loads menu n into a freshly constructed list; on success opens its window
// (when it owns one) and draws all rows, else leaves it not valid and
// returns the problem (nothing is drawn then).
MenuProblem InitFromFile(PickList& list, int menuNumber);
// How a run of a list ended.
struct PickResult {
    // The list's selectedRow at the end: the chosen item is row + top;
    // kCancelled after Esc, or F10 when F10 is no exit key.
    uint8_t row = 1;
    // The character or extended key code that ended the list when it is one
    // of the exit keys, else 0.
    uint8_t exitChar = 0;
    uint8_t exitScan = 0;
    bool cancelled() const { return row == kCancelled; }
};

// Runs the list until an item is chosen, it is cancelled or one of exits
// is pressed (a moving key among them moves first). A list that is not
// valid does not run: the result is its selectedRow and no exit key.
PickResult RunPickList(PickList& list, const ExitKeys& exits = {});
// Loads, runs on its first item and destroys menu n. Nothing when the menu
// could not be loaded: no list ran, and problem says why (for
// ShowMenuProblem).
std::optional<PickResult> RunMenu(int menuNumber, MenuProblem& problem);
