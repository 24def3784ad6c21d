#include "print/settingsdialog.h"

#include <optional>
#include <string>

#include "config/configfile.h"
#include "print/printertables.h"
#include "runtime/catalogue.h"
#include "tui/boxes.h"
#include "tui/keyboard.h"
#include "tui/lineeditor.h"
#include "tui/mouse.h"
#include "tui/picklist.h"
#include "tui/screen.h"
#include "util/textutil.h"

namespace {

constexpr uint8_t kLeft = 5, kTop = 5, kRight = 75, kBottom = 18;
constexpr uint8_t kLabelColumn = 7, kValueColumn = 21, kFirstRow = 7;
constexpr uint8_t kTextWidth = 50, kNumberWidth = 3;
constexpr int kFieldCount = 10;
constexpr int kTopLinesField = 8, kLeftMarginField = 9, kBlockCharField = 10;
constexpr int kMaxLines = 200;
constexpr int kFirstLabelMessage = 710, kBlockPrintedMessage = 720, kBlockReplacedMessage = 721, kRangeMessage = 334,
              kQuitQuestion = 935, kKeyLineMessage = 936, kCaptionMessage = 937;
constexpr int kPrinterTypeMenu = 0, kGraphicsModeMenu = 1, kPortMenu = 2;
constexpr uint8_t kEnter = 13, kEsc = 27;

const CharSet kPrintable = CharSet::range(32, 255);
const CharSet kDigits = CharSet::range('0', '9');

uint8_t RowOf(int field) { return static_cast<uint8_t>(kFirstRow + field - 1); }

// The decimal value of a text of digits; false when it is not one or does
// not fit into 16 bits.
bool DecimalValue(const std::string& text, int16_t& number) {
    if (text.empty()) return false;
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
        if (n > INT16_MAX) return false;
    }
    number = static_cast<int16_t>(n);
    return true;
}

// The keys besides Enter and Esc that end every field.
const CharSet kFieldEndScans{Scan::F2, Scan::F10, Scan::Up, Scan::Down, MouseClickKey};

class Dialog {
public:
    explicit Dialog(const ConfigRecordLayout& settings) : copy_(settings) {}
    ConfigRecordLayout run();

private:
    ConfigRecordLayout copy_;
    int field_ = 1;
    uint8_t key_ = 0;
    uint8_t clickRow_ = 0;  // the row of a click when key_ is MouseClickKey

    void open();
    void close();
    std::string valueText(int field) const;
    void drawValue(int field);
    void editField();
    template <std::size_t N>
    void editText(PString<N>& text);
    void editNumber(uint8_t& byte);
    void toggle();
    void choosePrinter();
    void nextField();
    void take(const EditEnd& end) {
        key_ = end.key;
        clickRow_ = end.clickRow;
    }
};

std::string Dialog::valueText(int field) const {
    switch (field) {
    case 1: return copy_.SenderCompany.str();
    case 2: return copy_.SenderName.str();
    case 3: return copy_.SenderStreet.str();
    case 4: return copy_.SenderCity.str();
    case 5: return copy_.SenderPhone.str();
    case 6: return copy_.SenderFax.str();
    // Only the part that fits into the field is shown.
    case 7: return copy_.FaxDir.str().substr(0, kTextWidth);
    case kTopLinesField: return std::to_string(copy_.TopLines);
    case kLeftMarginField: return std::to_string(copy_.LeftMargin);
    default:
        if (copy_.BlockCharMode == 1) return Message(kBlockPrintedMessage);
        if (copy_.BlockCharMode == 2) return Message(kBlockReplacedMessage);
        return {};
    }
}

// The value over the whole field width, so that a longer old text goes.
void Dialog::drawValue(int field) {
    std::string text = valueText(field);
    if (text.size() < kTextWidth) text.append(kTextWidth - text.size(), ' ');
    WriteText(kValueColumn, RowOf(field), text);
}

void Dialog::open() {
    OpenBottomWindow(25, 25);
    // Appended: GCC 12 misreads a literal joined to a temporary (-Wrestrict).
    std::string keyLine = " ";
    keyLine += Message(kKeyLineMessage);
    DrawKeyLine(static_cast<uint8_t>(ScreenRows()), keyLine);
    OpenWindow(kLeft, kTop, kRight, kBottom, 1);
    WriteCentered(CaptionColour, kLeft, kRight, kTop, Message(kCaptionMessage));
    for (int field = 1; field <= kFieldCount; ++field)
        WriteText(kLabelColumn, RowOf(field), Message(kFirstLabelMessage + field - 1) + valueText(field));
}

void Dialog::close() {
    CloseWindow();
    CloseWindow();
}

// Trailing blanks and control characters are not stored. A text longer
// than the field (a fax directory set elsewhere) that was left as shown
// keeps its hidden end.
template <std::size_t N>
void Dialog::editText(PString<N>& text) {
    const std::string stored = text.str();
    const std::string shown = stored.substr(0, kTextWidth);
    std::string edited = shown;
    take(EditLine({.x = kValueColumn,
                   .y = RowOf(field_),
                   .width = kTextWidth,
                   .allowed = kPrintable,
                   .exits = {{}, kFieldEndScans}},
                  edited, 1, key_));
    edited = TrimRight(edited);
    if (stored.size() > kTextWidth && edited == TrimRight(shown)) return;
    text = edited;
}

void Dialog::editNumber(uint8_t& byte) {
    int16_t value = byte;
    NumberEnd end = EditNumber(value,
                               {.x = kValueColumn,
                                .y = RowOf(field_),
                                .width = kNumberWidth,
                                .maximum = kMaxLines,
                                .acceptScans = kFieldEndScans},
                               key_);
    take(end.end);
    if (end.stored) byte = static_cast<uint8_t>(value);
    // The field shows what is stored, also after Esc or an empty entry.
    drawValue(field_);
}

// Field 10: Right and Left step between 1 and 2, a click on its row
// switches; Up, Down, F10, Enter, Esc and a click elsewhere end it.
void Dialog::toggle() {
    const uint8_t row = RowOf(kBlockCharField);
    uint8_t& mode = copy_.BlockCharMode;
    SetCursorPos(kValueColumn, row);
    SetCursorShape(1);
    for (;;) {
        IdleWait();
        if (MouseClicked) {
            MouseClicked = false;
            int clickRow = PointerRow();
            if (clickRow == row) {
                mode = mode == 1 ? 2 : 1;
                drawValue(kBlockCharField);
                continue;
            }
            clickRow_ = static_cast<uint8_t>(clickRow);
            key_ = MouseClickKey;
            break;
        }
        uint8_t ch = GetKey();
        if (ch == kEnter || ch == kEsc) {
            key_ = ch;
            break;
        }
        if (ch != 0 || !KeyWaiting()) continue;
        uint8_t scan = GetKey();
        if (scan == Scan::Right || scan == Scan::Left) {
            if (scan == Scan::Right) mode = mode < 2 ? mode + 1 : 2;
            else if (mode > 1) mode = 1;
            drawValue(kBlockCharField);
        } else if (scan == Scan::Up || scan == Scan::Down || scan == Scan::F10) {
            key_ = scan;
            break;
        }
    }
    SetCursorShape(0);
}

void Dialog::editField() {
    switch (field_) {
    case 1: editText(copy_.SenderCompany); break;
    case 2: editText(copy_.SenderName); break;
    case 3: editText(copy_.SenderStreet); break;
    case 4: editText(copy_.SenderCity); break;
    case 5: editText(copy_.SenderPhone); break;
    case 6: editText(copy_.SenderFax); break;
    case 7: editText(copy_.FaxDir); break;
    case kTopLinesField: editNumber(copy_.TopLines); break;
    case kLeftMarginField: editNumber(copy_.LeftMargin); break;
    default: toggle(); break;
    }
}

// Runs one list on its first item; 255 when it was cancelled or could not
// be loaded (a missing or damaged menu file is no choice, after its box).
uint8_t Choose(int menu) {
    MenuProblem problem;
    std::optional<PickResult> chosen = RunMenu(menu, problem);
    if (!chosen) ShowMenuProblem(problem);
    return chosen ? chosen->row : kCancelled;
}

void Dialog::choosePrinter() {
    uint8_t type = Choose(kPrinterTypeMenu);
    if (type == kCancelled) return;
    ApplyPrinterType(copy_, type);
    uint8_t mode = Choose(kGraphicsModeMenu);
    if (mode == kCancelled) return;
    ApplyGraphicsMode(copy_, mode);
    ApplyPort(copy_, Choose(kPortMenu));
}

void Dialog::nextField() {
    if (key_ == Scan::Up) field_ = field_ <= 1 ? kFieldCount : field_ - 1;
    else field_ = field_ >= kFieldCount ? 1 : field_ + 1;
}

ConfigRecordLayout Dialog::run() {
    open();
    for (;;) {
        editField();
        // The field on the clicked row becomes current after the step below.
        if (key_ == MouseClickKey && clickRow_ >= RowOf(1) && clickRow_ <= RowOf(kFieldCount))
            field_ = clickRow_ - kFirstRow;
        if (key_ == Scan::F2) choosePrinter();
        nextField();
        if (key_ == kEsc && NoKeys.has(QuestionBox(Message(kQuitQuestion), AnswerKeys))) {
            key_ = 0;
            continue;
        }
        if (key_ == Scan::F10 || key_ == kEsc) break;
    }
    close();
    return copy_;
}

}  // namespace

NumberEnd EditNumber(int16_t& value, const NumberField& field, uint8_t previousKey) {
    std::string text;
    if (value >= 0 && std::to_string(value).size() <= field.width) text = std::to_string(value);
    // Only the extended end keys end the field: the characters <, D, H and
    // P share their codes with F2, F10, Up and Down.
    const EditField digits{
        .x = field.x, .y = field.y, .width = field.width, .allowed = kDigits, .exits = {{}, field.acceptScans}};
    int16_t number = value;
    EditEnd end{previousKey};
    for (;;) {
        end = EditLine(digits, text, 1, end.key);
        if (end.key == kEsc) break;
        if (end.key != kEnter && !field.acceptScans.has(end.key)) continue;
        text = TrimRight(text);
        bool converted = true;
        number = value;
        if (!text.empty()) converted = DecimalValue(text, number);
        if (converted && number >= field.minimum && number <= field.maximum) break;
        if (converted) ErrorBox(Message(kRangeMessage));
    }
    if (end.key == kEsc) return {false, end};
    value = number;
    return {number != -1, end};
}

ConfigRecordLayout SettingsDialog(const ConfigRecordLayout& settings) { return Dialog(settings).run(); }
