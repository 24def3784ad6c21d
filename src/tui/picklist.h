// Pull-down menus and pick lists: one object type for menus loaded from
// ZETT.PUL and for scrolling lists whose lines the program supplies (the
// letter list). A list draws a framed window with a title, one item per
// row, a highlight bar moved with the cursor keys, hot keys or the mouse,
// and ends when an item is chosen, the list is cancelled or a key of the
// caller's exit-key sets is pressed. The result is in SelectedRow,
// ExitChar and ExitScanCode.
#pragma once
#include <cstdint>
#include <string_view>

#include "tui/menufile.h"
#include "util/pstring.h"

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

    // Virtual operations in their fixed slots.
    // Fills in text and hot key of item number index before it is drawn or
    // tested; the base list's items already hold theirs.
    virtual void FetchItem(PString<80>& text, uint8_t& hotKeyPos, uint16_t index);
    // Reads menu number n from ZETT.PUL; false (after an error box) on failure.
    virtual bool LoadMenu(int menuNumber);
    // Draws the current item on screen row y.
    virtual void DrawItem(uint8_t y);
    // Disposes the items (unless virtual) and closes the list's window.
    virtual ~PickList();

    uint8_t x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    uint8_t frameStyle = 0;
    uint16_t count = 0;
    uint16_t currentIndex = 0;
    uint16_t top = 0;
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
// (when it owns one) and draws all rows.
void InitFromFile(PickList& list, int menuNumber);
// Runs the list until an item is chosen, it is cancelled or an exit key is
// pressed. Does nothing for a list that is not valid.
void RunPickList(PickList& list);
// Loads, runs and destroys menu n; the choice is in SelectedRow. False
// when the menu could not be loaded (after its error box): no list ran and
// SelectedRow is as the caller left it.
bool RunMenu(int menuNumber);

// Row of the highlight bar inside the window (1-based); 255 = cancelled.
extern uint8_t SelectedRow;
// The key that ended the last list when it is in the caller's exit sets, else 0.
extern uint8_t ExitChar;
extern uint8_t ExitScanCode;
constexpr uint8_t kCancelled = 255;

// Saves SelectedRow and sets it to 1 / restores the saved value.
void PushSelection();
void PopSelection();

// Selection stack empty, SelectedRow 1, no exit key.
void ResetPickLists();
