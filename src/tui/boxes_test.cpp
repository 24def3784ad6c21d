/*
 * Runs the modal boxes on a simulated machine and checks what they draw, which input ends them and
 * what they leave behind. A box does not return until it is answered, so keys, clicks and actions
 * are queued on the machine before the call. The actions read the screen while the box is open,
 * because its window is gone once the call returns. Afterwards the screen, the window depth or the
 * key ring is checked, or one more key is queued to show that nothing older is read first.
 */
#include "tui/boxes.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "platform/keywords.h"
#include "runtime/catalogue.h"
#include "platform/headless.h"
#include "tuitest.h"
#include "tui/keyboard.h"
#include "tui/mouse.h"
#include "tui/screen.h"
#include "util/textutil.h"

using platform::screenAttr;
using platform::screenChar;
using platform::screenRow;
using platform::screenText;

namespace {

// The character is in the low byte and the scan code in the high byte: 0x246A is scan code 0x24
// with a lower-case j.
constexpr uint16_t kKeyJ = 0x246A, kKeyX = 0x2D78, kKeyN = 0x314E;

// Column of the frame's top-left and top-right corner on row 10.
std::pair<int, int> BoxEdges() {
    int left = 0, right = 0;
    for (int c = 1; c <= 80; ++c) {
        if (screenChar(c, 10) == 0xDA) left = c;
        if (screenChar(c, 10) == 0xBF) right = c;
    }
    return {left, right};
}

}  // namespace

class BoxTest : public TuiTest {};

// The left edge is (80 - (length + 6)) / 2. 40 characters give 17 and 80 - 17 = 63; 23 give 25,
// rounded down, and 55; 22 give 26, which is above 25, so both edges move out by 10 to 16 and 64.
TEST_F(BoxTest, ErrorBoxGeometryFollowsTheTextLength) {
    struct Case {
        std::string text;
        int left, right;
    } cases[] = {
        {std::string(40, 'a'), 17, 63},
        {std::string(23, 'b'), 25, 55},
        {std::string(22, 'c'), 16, 64},  // short texts get a wider box
    };
    for (const Case& c : cases) {
        auto before = ScreenBytes();
        int left = 0, right = 0;
        std::string row12;
        machine->action([&] {
            std::tie(left, right) = BoxEdges();
            row12 = screenRow(12);
        });
        machine->key(kKeyX);
        ErrorBox(c.text);
        EXPECT_EQ(left, c.left) << c.text.size();
        EXPECT_EQ(right, c.right) << c.text.size();
        // Half the spare room goes in front of the text: 40 characters between 17 and 63 start in
        // column 17 + 3 + 1 = 21.
        int textStart = c.left + (c.right - c.left - static_cast<int>(c.text.size())) / 2 + 1;
        EXPECT_EQ(row12.substr(textStart - 1, c.text.size()), c.text);
        EXPECT_EQ(ScreenBytes(), before) << "screen restored";
        EXPECT_EQ(WindowDepth(), 0);
    }
}

TEST_F(BoxTest, ErrorBoxShowsCaptionButtonAndDropsTheKeyHint) {
    std::string caption, row12;
    uint8_t okAttr = 0, hotAttr = 0, shadow = 0;
    machine->action([&] {
        caption = screenRow(10);
        row12 = screenRow(12);
        okAttr = screenAttr(38, 14);
        // The label starts in column 38 with two blanks, so its hot key is in column 40; its six
        // characters put the shadow in column 44.
        hotAttr = screenAttr(40, 14);
        shadow = screenChar(44, 14);
    });
    machine->key(kKeyX);
    // The blank in front of the hint stays part of the text: 33 characters.
    ErrorBox("  Konfiguration nicht gespeichert! <Taste> ");
    EXPECT_NE(caption.find("< Zettelfix - Fehlermeldung >"), std::string::npos);
    EXPECT_EQ(row12.find("Taste"), std::string::npos);
    int left = (80 - (33 + 6)) / 2;  // 20
    // Works out as 20 + 3 + 1 = 24. The outer blanks are trimmed before the hint is cut; otherwise
    // the text would not end in > and the hint would stay.
    int start = left + (80 - left - left - 33) / 2 + 1;
    EXPECT_EQ(row12.substr(start - 1, 33), "Konfiguration nicht gespeichert! ");
    EXPECT_EQ(okAttr, KeyLineBackground | TextColour);
    EXPECT_EQ(hotAttr, KeyLineBackground | HotKeyColour);  // the O of "  OK  "
    EXPECT_EQ(shadow, 0xDC);
    EXPECT_EQ(KeyRingCount(), 0);
}

TEST_F(BoxTest, ErrorBoxClosesOnClickRightClickOrKey) {
    machine->click(1, 1);
    ErrorBox("Erster Fehler");
    EXPECT_FALSE(MouseClicked);
    machine->rightClick(70, 3);
    ErrorBox("Zweiter Fehler");
    // An extended key arrives as 0 and then its scan code, so the box has to read twice.
    machine->key(KeyWord::F5);
    ErrorBox("Dritter Fehler");
    // The extended key was read whole: the next key is the caller's.
    machine->key(kKeyX);
    EXPECT_EQ(NextKeyWord(), 'x');
    EXPECT_EQ(WindowDepth(), 0);
}

TEST_F(BoxTest, F1InTheErrorBoxShowsHelpFirst) {
    dir->install("ZETT.HIN");
    dir->install("ZETT.HLP");
    std::string title;
    machine->key(KeyWord::F1);
    // Row 3 is the top edge of the help window and lies above the error box, so a title found
    // there comes from the viewer.
    machine->action([&] { title = screenRow(3); });
    machine->key(KeyWord::Esc);  // leaves the viewer; the F1 then closes the box
    ErrorBox("Fehler");
    EXPECT_NE(title.find("[ Die Briefliste ]"), std::string::npos);
    machine->key(kKeyX);
    EXPECT_EQ(NextKeyWord(), 'x');
    EXPECT_EQ(WindowDepth(), 0);
}

TEST_F(BoxTest, QuestionBoxAnswers) {
    const CharSet jn{'J', 'N'}, j{'J'};
    struct Case {
        const char* what;
        const CharSet* accepted;
        std::function<void(platform::HeadlessBackend&)> script;
        uint8_t answer;
        // Beeps expected from clicks that miss both buttons. On row 14 Ja takes columns 27 to 35
        // and Nein 45 to 53, in both cases the eight-character label and its shadow column.
        int bells;
    } cases[] = {
        {"j is upper-cased", &jn, [](auto& m) { m.key(kKeyJ); }, 'J', 0},
        {"x is ignored", &jn,
         [](auto& m) {
             m.key(kKeyX);
             m.key(kKeyN);
         },
         'N', 0},
        {"click on Ja", &jn, [](auto& m) { m.click(27, 14); }, 'J', 0},
        {"click on the shadow of Ja", &jn, [](auto& m) { m.click(35, 14); }, 'J', 0},
        {"click on Nein", &jn, [](auto& m) { m.click(53, 14); }, 'N', 0},
        {"click beside the buttons beeps", &jn,
         [](auto& m) {
             m.click(40, 14);
             m.key(kKeyJ);
         },
         'J', 1},
        {"click above a button beeps", &jn,
         [](auto& m) {
             m.click(30, 13);
             m.key(kKeyN);
         },
         'N', 1},
        {"Esc and right click keep waiting", &jn,
         [](auto& m) {
             m.key(KeyWord::Esc);
             // A right click must not count as MouseClicked: at this place that would beep, and
             // the case expects no beep.
             m.rightClick(5, 5);
             m.key(kKeyN);
         },
         'N', 0},
        {"extended key keeps waiting", &jn,
         [](auto& m) {
             m.key(KeyWord::F5);
             m.key(kKeyJ);
         },
         'J', 0},
        {"{J}: Nein clicked keeps waiting", &j,
         [](auto& m) {
             // The click hits a button, so it types N without a beep, but N is not in {J} and the
             // box waits on until the typed J.
             m.click(48, 14);
             m.key(kKeyN);
             m.key(kKeyJ);
         },
         'J', 0},
    };
    for (const Case& c : cases) {
        int bells = machine->bells;
        auto before = ScreenBytes();
        c.script(*machine);
        uint8_t answer = QuestionBox("Brief entfernen?", *c.accepted);
        EXPECT_EQ(answer, c.answer) << c.what;
        EXPECT_EQ(machine->bells - bells, c.bells) << c.what;
        EXPECT_EQ(KeyRingCount(), 0) << c.what;
        EXPECT_EQ(ScreenBytes(), before) << c.what;
        EXPECT_TRUE(machine->scriptEmpty()) << c.what;
    }
}

TEST_F(BoxTest, QuestionBoxLayout) {
    std::string caption, buttons, text;
    machine->action([&] {
        caption = screenRow(10);
        text = screenRow(12);
        buttons = screenRow(14);
    });
    machine->key(kKeyJ);
    QuestionBox("Soll der Brief entfernt werden?", AnswerKeys);
    EXPECT_NE(caption.find("< Zettelfix - Frage >"), std::string::npos);
    EXPECT_NE(text.find("Soll der Brief entfernt werden?"), std::string::npos);
    EXPECT_EQ(buttons.substr(26, 8), "   Ja   ");
    EXPECT_EQ(buttons.substr(44, 8), "  Nein  ");
}

TEST_F(BoxTest, IoErrorBoxTexts) {
    struct Case {
        uint16_t code;
        std::string text;
    } cases[] = {
        {2, "Datei nicht gefunden!"},
        {5, "Dateizugriff verweigert!"},
        {15, "Ung\x81ltige Laufwerksnummer!"},
        {152, "Fehler beim Zugriff auf das Laufwerk! Unbekannter Fehler: 152"},
        {6, "Fehler beim Zugriff auf das Laufwerk! Unbekannter Fehler:   6"},
        {0, ""},
        {0xFFFF, ""},  // -1 as a signed 16-bit result
    };
    for (const Case& c : cases) {
        auto before = ScreenBytes();
        int bells = machine->bells;
        std::string row23, row25;
        machine->action([&] {
            row23 = screenText(3, 23, 77);
            row25 = screenText(25, 25, 31);
        });
        machine->key(KeyWord::F5);  // an extended key is consumed whole
        IoErrorBox(platform::Status::fromCode(c.code, "ZETT.KE3"));
        EXPECT_EQ(TrimRight(row23), c.text) << c.code;
        // The literal is split after \x81 because a hex escape takes in every hex digit that
        // follows, and c is one.
        EXPECT_EQ(row25,
                  "<Bitte beliebige Taste dr\x81"
                  "cken>");
        EXPECT_EQ(machine->bells - bells, 1);
        // Queued only after the box has closed: if the second half of F5 were left over, it would
        // be read before the x.
        machine->key(kKeyX);
        EXPECT_EQ(NextKeyWord(), 'x');
        EXPECT_EQ(ScreenBytes(), before);
    }
}
