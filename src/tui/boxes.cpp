#include "tui/boxes.h"

#include <algorithm>
#include <cstdio>

#include "runtime/ioerrortext.h"
#include "tui/keyboard.h"
#include "tui/mouse.h"
#include "tui/screen.h"
#include "util/textutil.h"

namespace {

constexpr std::size_t kMaxBoxText = 80;
constexpr uint8_t kBoxTop = 10, kBoxBottom = 16, kTextRow = 12, kButtonRow = 14;
constexpr uint8_t kOkColumn = 38, kYesColumn = 27, kNoColumn = 45;
// A button with its shadow column.
constexpr int kButtonSpan = 9;

const char* const kErrorCaption = "< Zettelfix - Fehlermeldung >";
const char* const kQuestionCaption = "< Zettelfix - Frage >";
const char* const kOkLabel = "  OK  ";
const char* const kYesLabel = "   Ja   ";
const char* const kNoLabel = "  Nein  ";
const char* const kAnyKeyPrompt =
    "<Bitte beliebige Taste dr\x81"
    "cken>";

// The text without a trailing key hint such as "<Taste>". A text that ends
// in > without any < keeps its hint: removing it would leave nothing.
std::string WithoutKeyHint(std::string text) {
    if (!text.empty() && text.back() == '>') {
        std::size_t lt = text.rfind('<');
        if (lt != std::string::npos) text.erase(lt);
    }
    return text;
}

// Opens the box for a prepared text: background pushed, window, caption
// and text drawn. The caller pops the background.
void OpenBox(const std::string& text, const char* caption) {
    int columns = ScreenColumns();
    int length = static_cast<int>(text.size());
    int left = (columns - (length + 6)) / 2;
    int right = columns - left;
    if (left > 25) {
        left -= 10;
        right += 10;
    }
    std::string shown = text;
    // A text too wide for the screen gets the full width and is cut so
    // that it stays inside the frame.
    if (left < 1) {
        left = 1;
        right = columns;
        shown.resize(std::min<std::size_t>(shown.size(), static_cast<std::size_t>(columns - 4)));
    }
    PushBackground(BoxBackground);
    OpenWindow(static_cast<uint8_t>(left), kBoxTop, static_cast<uint8_t>(right), kBoxBottom, 2);
    WriteCentered(CaptionColour, static_cast<uint8_t>(left), static_cast<uint8_t>(right), kBoxTop, caption);
    WriteCentered(KeyLineTextColour, static_cast<uint8_t>(left), static_cast<uint8_t>(right), kTextRow, shown);
}

std::string PrepareText(std::string_view text) {
    std::string t(text.substr(0, std::min(text.size(), kMaxBoxText)));
    FlushKeyboard();
    return Trim(t);
}

}  // namespace

void DrawButton(uint8_t x, uint8_t y, std::string_view label) {
    int n = static_cast<int>(label.size());
    for (int i = 1; i <= n; ++i) WriteText(static_cast<uint8_t>(x + i), static_cast<uint8_t>(y + 1), "\xDF");
    WriteText(static_cast<uint8_t>(x + n), y, "\xDC");
    PushBackground(KeyLineBackground);
    WriteText(x, y, label);
    std::size_t hot = label.find_first_not_of(' ');
    if (hot != std::string_view::npos) SetAttributes(static_cast<uint8_t>(x + hot), y, 1, HotKeyColour);
    PopBackground();
}

void ErrorBox(std::string_view text) {
    OpenBox(WithoutKeyHint(PrepareText(text)), kErrorCaption);
    DrawButton(kOkColumn, kButtonRow, kOkLabel);
    MouseClicked = false;
    IdleWait();
    PopBackground();
    HidePointer();
    if (MouseClicked) {
        MouseClicked = false;
    } else if (GetKey() == 0) {
        GetKey();
    }
    FlushKeyboard();
    CloseWindow();
}

uint8_t QuestionBox(std::string_view text, const CharSet& accepted) {
    OpenBox(PrepareText(text), kQuestionCaption);
    DrawButton(kYesColumn, kButtonRow, kYesLabel);
    DrawButton(kNoColumn, kButtonRow, kNoLabel);
    PopBackground();
    uint8_t answer = 0;
    do {
        IdleWait();
        if (MouseClicked) {
            // A button click types its letter; the next turn reads it.
            MouseClicked = false;
            int column = PointerColumn(), row = PointerRow();
            if (row == kButtonRow && column >= kYesColumn && column < kYesColumn + kButtonSpan) StuffKey('J');
            else if (row == kButtonRow && column >= kNoColumn && column < kNoColumn + kButtonSpan) StuffKey('N');
            else Beep();
        } else {
            answer = static_cast<uint8_t>(UpperChar(static_cast<char>(GetKey())));
        }
    } while (!accepted.has(answer));
    FlushKeyboard();
    CloseWindow();
    return answer;
}

void IoErrorBox(const platform::Status& status) {
    OpenWindow(1, 21, 80, 25, 1);
    Beep();
    // The result is a signed 16-bit number: codes read as negative have no text.
    WriteText(3, 23, IoErrorText(static_cast<int16_t>(status.code())));
    WriteColored(PromptColour, 25, 25, kAnyKeyPrompt);
    // The whole key is consumed: an extended key would otherwise leave its
    // second code behind for the caller to read as a character.
    if (GetKey() == 0) GetKey();
    FlushKeyboard();
    CloseWindow();
}
