#include "tui/help.h"

#include <string>
#include <vector>

#include "runtime/catalogue.h"
#include "runtime/programdir.h"
#include "platform/files.h"
#include "tui/boxes.h"
#include "tui/helpfile.h"
#include "tui/keyboard.h"
#include "tui/mouse.h"
#include "tui/screen.h"

namespace {

constexpr uint8_t kLeft = 15, kTop = 3, kRight = 65, kBottom = 20;
constexpr uint8_t kTextLeft = 17, kTextEnd = 64, kFirstRow = 6, kEndRow = 20;
constexpr uint8_t kDownMarkColumn = 60, kUpMarkColumn = 61;
constexpr int kHeadingMessage = 300, kKeyLineMessage = 317, kAboutTitleMessage = 303;
constexpr uint8_t kLineEnd = kHelpLineEnd, kHighlightSwitch = kHelpHighlightSwitch;
// Line ends counted backwards for "back a page" and "one line up".
constexpr int kPageBack = 29, kLineBack = 16;

// The open viewer: the topic's text, the next byte to show and the colour.
class Viewer {
public:
    explicit Viewer(std::vector<uint8_t> text) : text_(std::move(text)) {}

    void showPage();
    void backPage() { back(kPageBack); }
    void lineUp() { back(kLineBack); }
    void lineDown();
    void drawMarks();

private:
    std::vector<uint8_t> text_;
    int64_t position_ = 1;
    uint8_t colour_ = TextColour;

    int64_t length() const { return static_cast<int64_t>(text_.size()); }
    uint8_t byteAt(int64_t pos) const { return text_[static_cast<std::size_t>(pos - 1)]; }
    bool onlyLineEndsLeft() const;
    void drawLine(uint8_t row);
    void back(int lineEnds);
};

// Draws text from the position on one row until a line end or the edge.
void Viewer::drawLine(uint8_t row) {
    for (uint8_t column = kTextLeft; column < kTextEnd && position_ <= length(); ++position_) {
        uint8_t b = byteAt(position_);
        if (b == kLineEnd) break;
        if (b == kHighlightSwitch) {
            colour_ = colour_ == TextColour ? HelpHighlightColour : TextColour;
        } else {
            char c = static_cast<char>(b);
            WriteColored(colour_, column++, row, std::string_view(&c, 1));
        }
    }
    if (position_ <= length() && byteAt(position_) == kLineEnd) ++position_;
}

// True when nothing but line ends remains to be shown.
bool Viewer::onlyLineEndsLeft() const {
    for (int64_t p = position_; p <= length(); ++p)
        if (byteAt(p) != kLineEnd) return false;
    return true;
}

void Viewer::showPage() {
    WriteText(kTextLeft, 4, Message(kHeadingMessage));
    // At the end of the text the last page stays on the screen. (A last
    // line of a single character is still shown: only line ends left over
    // end the paging.)
    if (onlyLineEndsLeft()) return;
    ClearRect(kLeft, kFirstRow - 1, kTextEnd - 1, kEndRow - 2);
    for (uint8_t row = kFirstRow; row < kEndRow && position_ <= length(); ++row) drawLine(row);
}

void Viewer::back(int lineEnds) {
    int counted = 0;
    while (counted < lineEnds && position_ > 0) {
        --position_;
        if (position_ >= 1 && byteAt(position_) == kLineEnd) ++counted;
    }
    ++position_;
    showPage();
}

void Viewer::lineDown() {
    if (position_ > length()) return;
    ScrollUp(1, static_cast<uint8_t>(TextColour + BackgroundMask), kLeft, kFirstRow - 1, kTextEnd - 1, kEndRow - 2);
    drawLine(kEndRow - 1);
}

void Viewer::drawMarks() {
    char down = position_ <= length() ? '\x19' : kFrameHorizontal;
    char up = position_ > 1 ? '\x18' : kFrameHorizontal;
    WriteColored(FrameColour, kDownMarkColumn, kBottom, std::string_view(&down, 1));
    WriteColored(FrameColour, kUpMarkColumn, kBottom, std::string_view(&up, 1));
}

// Reads the topic's text. A record that cannot be read or that points
// nowhere is a read error (100).
platform::Status ReadTopic(platform::DosFile& index, platform::DosFile& texts, int32_t topic, HelpIndexRecord& record,
                           std::vector<uint8_t>& text) {
    platform::Status status = index.seek(topic);
    if (status.isOk()) status = index.read(&record);
    int32_t offset = record.offset.get(), length = record.length.get();
    if (!status.isOk() || offset < 0 || length < 0 || length > kHelpMaxTopicLength)
        return platform::Status::error(100, index.name());
    text.assign(static_cast<std::size_t>(length), 0);
    status = texts.seek(offset);
    if (status.isOk()) status = texts.blockRead(text.data(), static_cast<uint32_t>(length));
    return status;
}

void RunViewer(const HelpIndexRecord& record, std::vector<uint8_t> text) {
    PushBackground(KeyLineBackground);
    OpenBottomWindow(25, 25);
    // On the row the bottom window saved: the last one, also on screens
    // with more than 25 rows.
    // Appended: GCC 12 misreads a literal joined to a temporary (-Wrestrict).
    std::string keyLine = " ";
    keyLine += Message(kKeyLineMessage);
    DrawKeyLine(static_cast<uint8_t>(ScreenRows()), keyLine);
    OpenWindow(kLeft, kTop, kRight, kBottom, 1);
    WriteColored(FrameColour, kLeft, 5, "\xC3" + std::string(49, kFrameHorizontal) + "\xB4");
    WriteCentered(CaptionColour, kLeft, kRight, kTop, "[ " + record.title.str() + " ]");

    Viewer viewer(std::move(text));
    viewer.showPage();
    for (;;) {
        viewer.drawMarks();
        IdleWait();
        if (MouseClicked) {
            MouseClicked = false;
            int column = PointerColumn(), row = PointerRow();
            if (row == kBottom && column == kUpMarkColumn) viewer.backPage();
            else if (row == kBottom && column == kDownMarkColumn) viewer.showPage();
            continue;
        }
        // Straight from the ring, so that F1 here opens the about box
        // instead of the viewer again.
        uint16_t word = ReadKeyWord();
        uint8_t ch = static_cast<uint8_t>(word & 0xFF), scan = static_cast<uint8_t>(word >> 8);
        if (ch == 27) break;
        if (ch != 0) continue;
        switch (scan) {
        case Scan::F1: ShowAbout(); break;
        case Scan::PgDn: viewer.showPage(); break;
        case Scan::PgUp: viewer.backPage(); break;
        case Scan::Down: viewer.lineDown(); break;
        case Scan::Up: viewer.lineUp(); break;
        default: break;
        }
    }
    CloseWindow();
    CloseWindow();
    PopBackground();
}

}  // namespace

void ShowHelp(int32_t topic) {
    // The texts come from the folder of the index they belong to.
    std::string folder = ProgramFileFolder("ZETT.HIN");
    platform::DosFile index(folder + "ZETT.HIN");
    platform::DosFile texts(folder + "ZETT.HLP");
    platform::Status opened = index.resetReadOnly(sizeof(HelpIndexRecord));
    opened.update(texts.resetReadOnly(1));
    // Without its files there is no help: nothing is shown (the files
    // that did open are closed by their destructors).
    if (!opened.isOk()) return;
    uint8_t cursor = CursorShape();
    SetCursorShape(0);
    HelpIndexRecord record{};
    std::vector<uint8_t> text;
    if (platform::Status read = ReadTopic(index, texts, topic, record, text); read.isOk())
        RunViewer(record, std::move(text));
    else IoErrorBox(read);
    SetCursorShape(cursor);
}

void ShowAbout() {
    OpenWindow(kLeft, kTop, kRight, 21, 1);
    WriteCentered(CaptionColour, kLeft, kRight, kTop, Message(kAboutTitleMessage));
    WriteText(17, 5, "Zettelfix Version 3.0");
    for (int i = 0; i < 3; ++i) WriteText(17, static_cast<uint8_t>(14 + i), Message(748 + i));
    while (!KeyWaiting()) {}
    FlushKeyboard();
    CloseWindow();
}
