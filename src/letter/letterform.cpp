#include "letter/letterform.h"

#include <algorithm>
#include <string>

#include "cardfile/cardfile.h"
#include "letter/outputletter.h"
#include "letter/textlines.h"
#include "runtime/catalogue.h"
#include "tui/boxes.h"
#include "tui/keyboard.h"
#include "tui/lineeditor.h"
#include "tui/mouse.h"
#include "tui/screen.h"
#include "util/dates.h"
#include "util/textutil.h"

namespace {

constexpr int kKindKeyLineMessage = 932, kKindMenuMessage = 933, kKeyLineMessage = 934, kDateLabelMessage = 729,
              kDiscardQuestionMessage = 1107;
constexpr uint8_t kKeyLineRow = 25, kMenuRow = 1, kMenuColumn = 14, kMenuCells = 59;
constexpr uint8_t kTextColumn = 5, kFirstTextRow = 10, kLastTextRow = 23, kTextAreaCells = 75;
constexpr uint8_t kDateRow = 8, kDateLabelColumn = 7, kDateColumn = 25, kDateWidth = 10;
constexpr uint8_t kSeparatorRows[] = {2, 6, 9, 24};
// Fields 1 to 9 are the header (field = row); 10 to 79 are the text slots.
constexpr int kKindField = 1, kDateField = 9, kFirstTextField = 10, kLastField = 79;
constexpr int kPage = 14, kMaxOffset = 56;
constexpr uint8_t kCtrlB = 2, kBackspace = 8, kEnter = 13, kCtrlY = 25, kEsc = 27;
// The key that the form's own moves leave behind, so that no further
// action follows in the same turn.
constexpr uint8_t kHandled = 1;
const char* const kDatePicture = "DD.mm.YYYY";

const CharSet kAllowed = CharSet::range(32, 255);
const CharSet kFieldExitScans{Scan::F2,   Scan::F3,   Scan::F4,   Scan::F10,    Scan::Up,
                              Scan::PgUp, Scan::Down, Scan::PgDn, MouseClickKey};
const CharSet kTextLineExitChars{kCtrlB, kWrapKey, kBackspace, kEnter, kCtrlY};
// Every field ends on the form's keys; a text line also on its editing
// characters, with the cursor past the end and on a word to wrap.
const ExitKeys kFieldExits{{}, kFieldExitScans};
const ExitKeys kTextLineExits{kTextLineExitChars, kFieldExitScans};

// The kinds in the order of the menu on row 1, with their column stretch.
struct KindStretch {
    uint8_t kind, first, width;
};
constexpr KindStretch kKinds[] = {{5, 14, 8}, {1, 25, 3}, {2, 31, 9}, {3, 43, 4}, {4, 50, 7}, {6, 60, 10}};
constexpr int kKindCount = 6;

struct HeaderField {
    PString<50> LetterRecord::*value;
    int label;
    uint8_t labelColumn, row, editColumn, width;
};
// Fields 2 to 8.
const HeaderField kHeader[] = {
    {&LetterRecord::recipient, 722, 2, 3, 13, 26}, {&LetterRecord::attention, 723, 40, 3, 49, 30},
    {&LetterRecord::street, 724, 2, 4, 13, 26},    {&LetterRecord::city, 725, 37, 4, 49, 30},
    {&LetterRecord::fax, 726, 2, 5, 13, 26},       {&LetterRecord::phone, 727, 39, 5, 49, 30},
    {&LetterRecord::pages, 728, 7, 7, 25, 30},
};

LetterRecord& Letter() { return Cards->record; }

// The state of one opening of the form.
struct Form {
    uint8_t mode;
    int32_t position;
    DayNumber openedDate;                   // to tell at saving whether the date changed
    IndexEntry openedEntry;                 // the entry ReadEntry read, for a store in place
    int r = 1, t = 0;                       // current row and text offset
    uint8_t c = 1;                          // cursor column handed to the line editor
    uint8_t k = 0;                          // the last key: a character or a scan code
    uint8_t clickColumn = 0, clickRow = 0;  // the cell of a click when k is MouseClickKey

    int field() const { return r + t; }
    int slot() const { return field() - kFirstTextField + 1; }
};

// --- drawing ---------------------------------------------------------------

void DrawKindHighlight() {
    SetAttributes(kMenuColumn, kMenuRow, kMenuCells, TextColour);
    for (const KindStretch& k : kKinds) {
        if (k.kind != Letter().kind) continue;
        PushBackground(BoxBackground);
        SetAttributes(k.first, kMenuRow, k.width, SelectionColour);
        PopBackground();
    }
}

void WriteHeaderField(const HeaderField& h) {
    std::string value = (Letter().*h.value).str();
    WriteText(h.labelColumn, h.row, Message(h.label) + value.substr(0, h.width));
}

// A key-help line: the message with a blank in front. Appended, for GCC 12
// misreads a literal joined to a temporary (-Wrestrict).
std::string KeyLineText(int message) {
    std::string line = " ";
    line += Message(message);
    return line;
}

void WriteDateRow() {
    WriteText(kDateLabelColumn, kDateRow, Message(kDateLabelMessage) + FormatDate(kDatePicture, Letter().date.get()));
}

void DrawForm() {
    OpenWindow(1, 1, 80, 25, 5);
    DrawKeyLine(kKeyLineRow, KeyLineText(kKeyLineMessage));
    WriteText(kMenuColumn, kMenuRow, Message(kKindMenuMessage));
    DrawKindHighlight();
    for (uint8_t row : kSeparatorRows) RepeatChar(1, row, 80, kFrameHorizontal);
    for (const HeaderField& h : kHeader) WriteHeaderField(h);
    WriteDateRow();
}

void DrawTextArea(int t) {
    for (uint8_t row = kFirstTextRow; row <= kLastTextRow; ++row) {
        RepeatChar(kTextColumn, row, kTextAreaCells, ' ');
        std::string line = Letter().lines[t + row - kFirstTextRow].str();
        WriteText(kTextColumn, row, line.substr(0, kTextAreaCells));
    }
}

// --- the kind menu -----------------------------------------------------------

void SelectKindAt(int column) {
    for (const KindStretch& k : kKinds)
        if (column >= k.first && column < k.first + k.width) Letter().kind = k.kind;
    DrawKindHighlight();
}

// Right steps 5 -> 1 -> 2 -> 3 -> 4 -> 6 -> 5, Left the other way.
void StepKind(int direction) {
    int i = 0;
    while (i < kKindCount && kKinds[i].kind != Letter().kind) ++i;
    if (i == kKindCount) i = direction > 0 ? kKindCount - 1 : 0;  // a damaged kind
    Letter().kind = kKinds[(i + direction + kKindCount) % kKindCount].kind;
    DrawKindHighlight();
}

void VisitKindMenu(Form& form) {
    OpenWindow(1, kKeyLineRow, 80, kKeyLineRow, 5);
    DrawKeyLine(kKeyLineRow, KeyLineText(kKindKeyLineMessage));
    IdleWait();
    if (MouseClicked) {
        MouseClicked = false;
        int column = PointerColumn(), row = PointerRow();
        if (row == kMenuRow) {
            SelectKindAt(column);
            form.k = 0;
        } else {
            form.k = MouseClickKey;
            form.clickColumn = static_cast<uint8_t>(column);
            form.clickRow = static_cast<uint8_t>(row);
        }
    } else if (uint8_t key = GetKey(); key == 0) {
        form.k = GetKey();
        if (form.k == Scan::Right) StepKind(1);
        if (form.k == Scan::Left) StepKind(-1);
    } else {
        // Only Enter and Esc act here: other characters would otherwise be
        // taken for the scan codes that share their value ("D" for F10,
        // "=" for F3, "H" for Up).
        form.k = key == kEnter || key == kEsc ? key : 0;
    }
    CloseWindow();
}

// --- header fields -----------------------------------------------------------

// Edits one field of the form and takes the key (and the click) that
// ended it.
void Edit(Form& form, const EditField& field, std::string& text) {
    EditEnd end = EditLine(field, text, form.c, form.k);
    form.k = end.key;
    form.c = end.cursor;
    form.clickColumn = end.clickColumn;
    form.clickRow = end.clickRow;
}

void VisitHeader(Form& form, const HeaderField& h) {
    std::string text = (Letter().*h.value).str();
    Edit(form, {.x = h.editColumn, .y = h.row, .width = h.width, .allowed = kAllowed, .exits = kFieldExits}, text);
    Letter().*h.value = TrimRight(text);
    form.c = 1;
}

void VisitDate(Form& form) {
    std::string text = FormatDate(kDatePicture, Letter().date.get());
    Edit(form, {.x = kDateColumn, .y = kDateRow, .width = kDateWidth, .allowed = kAllowed, .exits = kFieldExits}, text);
    DayNumber date = ParseDate(kDatePicture, text);
    if (date == BadDate) Beep();
    else Letter().date.set(date);
    WriteDateRow();
    form.c = 1;
}

// --- moving --------------------------------------------------------------------

void MoveDown(Form& form) {
    if (form.r < kLastTextRow) {
        ++form.r;
    } else if (form.field() < kLastField) {
        ++form.t;
    } else {
        form.r = kKindField;
        form.t = 0;
    }
    form.k = kHandled;
}

void MoveUp(Form& form) {
    if (form.r > kFirstTextRow) {
        --form.r;
    } else if (form.t > 0) {
        --form.t;
    } else if (form.r > kKindField) {
        --form.r;
    } else {
        form.r = kLastTextRow;
        form.t = kMaxOffset;
    }
}

void PageUp(Form& form) {
    if (form.field() - kPage < kFirstTextField) {
        form.r = kFirstTextRow;
        form.t = 0;
    } else if (form.t >= kPage) {
        form.t -= kPage;
    } else {
        form.r -= kPage - form.t;
        form.t = 0;
    }
}

void PageDown(Form& form) {
    if (form.field() + kPage >= kLastField) {
        form.r = kLastTextRow;
        form.t = kMaxOffset;
    } else {
        form.t = std::min(form.t + kPage, kMaxOffset);
    }
}

void LineUp(Form& form) {
    if (form.r > kFirstTextRow) --form.r;
    else --form.t;
}

// --- text lines ------------------------------------------------------------------

void ApplyTextLineKeys(Form& form, int s) {
    TextSlots& lines = Letter().lines;
    if (form.k == Scan::PgUp) PageUp(form);
    if (form.k == Scan::PgDn) PageDown(form);
    if (form.k == kCtrlB) ReflowParagraph(lines, s);
    int wrapBlank = form.k == kWrapKey ? WrapFullLine(lines, s) : 0;
    if (form.c == kTextWidth + 1 && form.k != kEnter) {
        if (s == kLastTextSlot) {
            // The typed character that ran past the end is no key for the
            // form ("D" would be taken for F10).
            form.c = kTextWidth;
            form.k = kHandled;
        } else {
            // After a wrap the typed word already stands on the next line:
            // the cursor follows it there instead of breaking the line again.
            int column = wrapBlank > 0 ? form.c - wrapBlank : BreakPastEnd(lines, s);
            form.c = static_cast<uint8_t>(column);
            MoveDown(form);
        }
    }
    if (form.k == kBackspace && form.c == 0) {
        if (s == 1) {
            form.c = 1;
        } else {
            form.c = static_cast<uint8_t>(JoinWithPrevious(lines, s));
            LineUp(form);
        }
    }
    if (form.k == kEnter && InsertMode && s < kLastTextSlot) {
        SplitLine(lines, s, form.c);
        form.c = 1;
    }
    if (form.k == kCtrlY) ShiftUp(lines, s);
}

void VisitTextLine(Form& form) {
    int s = form.slot();
    std::string text = Letter().lines[s - 1].str();
    Edit(form,
         {.x = kTextColumn,
          .y = static_cast<uint8_t>(form.r),
          .width = kTextWidth,
          .allowed = kAllowed,
          .exits = kTextLineExits,
          .allowPastEnd = true,
          .wrapSignal = true},
         text);
    Letter().lines[s - 1] = text;
    ApplyTextLineKeys(form, s);
}

// --- keys after every field ---------------------------------------------------------

void ApplyClick(Form& form) {
    int column = form.clickColumn, row = form.clickRow;
    if (row == kMenuRow) {
        SelectKindAt(column);
    } else if (row >= kFirstTextRow && row <= kLastTextRow) {
        form.r = row;
    } else if (row >= 3 && row <= 5) {
        form.r = 2 * (row - 3) + (column < 40 ? 2 : 3);
        form.t = 0;
    } else if (row == 7 || row == kDateRow) {
        form.r = row + 1;
        form.t = 0;
    }
}

// Stores the letter; false (after the error box) when the card file could
// not be written, so that the form stays open with everything typed.
bool Save(const Form& form) {
    platform::Status status;
    if (form.mode == NewLetter) {
        status = StoreRecord(*Cards, true);
    } else if (Letter().date.get() == form.openedDate) {
        // Back to the entry and position that ReadEntry left, which a
        // failed earlier try may have moved.
        Cards->entry = form.openedEntry;
        status = SeekEntry(*Cards, form.position + 1);
        if (status.isOk()) status = StoreRecord(*Cards, false);
    } else {
        status = StoreMoved(*Cards, form.position);
    }
    if (status.isOk()) return true;
    // A letter stored but not forced to the disk closes the form after the
    // box: storing it again would store it twice.
    const bool stored = Cards->changed;
    IoErrorBox(status);
    return stored;
}

// F10 saves and leaves; Esc asks, and an answer of NoKeys keeps the letter.
// True when the form is to be closed.
bool Leave(Form& form) {
    if (form.k == kEsc) {
        uint8_t answer = QuestionBox(Message(kDiscardQuestionMessage), AnswerKeys);
        if (!NoKeys.has(answer)) return true;
        form.k = Scan::F10;
    }
    return form.k == Scan::F10 && Save(form);
}

void VisitField(Form& form) {
    int f = form.field();
    if (f == kKindField) VisitKindMenu(form);
    else if (f < kDateField) VisitHeader(form, kHeader[f - 2]);
    else if (f == kDateField) VisitDate(form);
    else if (f <= kLastField) VisitTextLine(form);
    else form.k = 0;
}

}  // namespace

void OpenLetterForm(uint8_t mode, int32_t position) {
    if (!Cards) return;
    Form form{mode, position, Letter().date.get(), Cards->entry};
    DrawForm();
    for (;;) {
        DrawTextArea(form.t);
        VisitField(form);
        if (form.k == MouseClickKey) ApplyClick(form);
        if (form.k == Scan::F2 || form.k == Scan::F3 || form.k == Scan::F4) OutputLetter(form.k);
        if (form.k == Scan::Up) MoveUp(form);
        if (form.k == Scan::Down || form.k == kEnter) MoveDown(form);
        if ((form.k == Scan::F10 || form.k == kEsc) && Leave(form)) break;
    }
    CloseWindow();
}
