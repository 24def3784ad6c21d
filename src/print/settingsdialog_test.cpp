/*
 * Drives the settings dialog and EditNumber from scripted input and compares what they leave
 * behind with expected records and screen texts. A test first queues keys, clicks and screen
 * checks in the order the dialog will meet them, then makes the call that consumes them, so
 * nothing queued takes effect before that call. The fixture puts the record of Sample() into the
 * global ConfigRecord, and tests that loop over dialog cases assign it again for each one. Many
 * results are compared as raw record bytes, so a change to a field outside the tested one fails as
 * well.
 */
#include "print/settingsdialog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "config/configfile.h"
#include "platform/keywords.h"
#include "platform/headless.h"
#include "runtime/catalogue.h"
#include "tuitest.h"
#include "tui/lineeditor.h"
#include "tui/screen.h"

using platform::screenChar;
using platform::screenText;

namespace {

// The step through uint8_t keeps codes above 127 in the low byte: where char is signed, \xE4
// converted directly would become 0xFFE4 instead of 0x00E4.
uint16_t Char(char c) { return static_cast<uint8_t>(c); }

// The raw image of the whole record, including whatever stands behind the end of a shorter text.
// An expected record therefore has to be built by the same assignments on the same starting
// record.
std::string Bytes(const ConfigRecordLayout& r) { return std::string(reinterpret_cast<const char*>(&r), sizeof r); }

// A configuration with every field of the dialog set to something known.
ConfigRecordLayout Sample() {
    // Starting from the defaults gives the fields not set below a known value too, which the byte
    // comparisons rely on.
    ConfigRecordLayout r = DefaultConfigRecord();
    r.SenderCompany = "Muster GmbH";
    r.SenderName = "Hans Muster";
    // The literal is split because e is a hexadecimal digit: written in one piece, it would be
    // read as part of the \xE1 escape.
    r.SenderStreet =
        "Hauptstra\xE1"
        "e 1";
    r.SenderCity = "12345 Musterstadt";
    r.SenderPhone = "0123 4567";
    r.SenderFax = "0123 4568";
    r.FaxDir = "C:\\FAX";
    // The two numbers differ, so a test that reached the wrong number field would see the wrong
    // value.
    r.TopLines = 5;
    r.LeftMargin = 8;
    r.BlockCharMode = 1;
    r.PortName = "LPT3";
    // Counted from 0, so LPT3 goes with 2. The printer cases below expect 0 for LPT1 and 1 for
    // LPT2.
    r.BiosPrinter = 2;
    r.PrinterName = "Alt";
    r.InitString = "\x1B@";
    // Mode and variant are not 0 here, so that a choice that resets them shows up in the
    // comparison.
    r.GraphicsMode = 2;
    r.IbmVariant = 1;
    return r;
}

}  // namespace

// Fixture for scripted dialog runs. The helpers that queue input may be mixed freely; the script
// is played in the order of the calls, and Run() must come after everything it is to consume.
class SettingsDialogTest : public TuiTest {
protected:
    void SetUp() override {
        TuiTest::SetUp();
        // The three lists behind F2 are loaded from this file. The test of unreadable menu files
        // removes or overwrites it.
        dir->install("ZETT.PUL");
        // ConfigRecord is global and Run() stores its result there, so without this a test would
        // start from the edits of the one before.
        ConfigRecord = Sample();
    }
    void Keys(std::initializer_list<uint16_t> keys) {
        for (uint16_t k : keys) machine->key(k);
    }
    void Type(const std::string& text) {
        for (char c : text) machine->key(Char(c));
    }
    // Down n times: from field 1 to field n + 1.
    void Down(int n) {
        // Ten steps go all the way round, from field 10 back to field 1.
        for (int i = 0; i < n; ++i) machine->key(KeyWord::Down);
    }
    // Runs the dialog on the scripted input, which it must use up.
    void Run(const char* what = "") {
        // The dialog edits a copy, so ConfigRecord holds the old values until this assignment. A
        // queued check can see an edit on the screen but not yet in the record.
        ConfigRecord = SettingsDialog(ConfigRecord);
        // Input left over means that the dialog ended earlier than the script intended, and it
        // would also spill into the next run of a looping test.
        EXPECT_TRUE(machine->scriptEmpty()) << what;
        // The dialog opens two windows, the bottom line and the frame, and has to close both.
        EXPECT_EQ(WindowDepth(), 0) << what;
    }
    // Queues f between the keys, so it runs once the dialog has dealt with the input queued before
    // it. What f captures by reference must live until Run() returns.
    void Check(std::function<void()> f) { machine->action(std::move(f)); }
};

// Reads the screen while the dialog is open and compares the texts afterwards, then checks that
// closing brings back the screen from before.
TEST_F(SettingsDialogTest, LayoutAndTheScreenAfterwards) {
    auto before = ScreenBytes();
    std::string caption, keyLine;
    std::vector<std::string> labels, values;
    Check([&] {
        // 71 cells from column 5 cover the frame's top line up to its right edge in column 75.
        caption = screenText(5, 5, 71);
        keyLine = screenText(1, 25, 80);
        // Field 1 stands on row 7 and field 10 on row 16. A label takes columns 7 to 20 and its
        // value starts in column 21.
        for (int row = 7; row <= 16; ++row) {
            labels.push_back(screenText(7, row, 14));
            values.push_back(screenText(21, row, 20));
        }
    });
    Keys({KeyWord::F10});
    Run();
    EXPECT_NE(caption.find(Message(937)), std::string::npos);
    std::string expectedKeyLine = " ";  // appended: GCC 12 misreads " " + a temporary (-Wrestrict)
    expectedKeyLine += Message(936);
    EXPECT_EQ(keyLine.substr(0, expectedKeyLine.size()), expectedKeyLine);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(labels[i], Message(710 + i)) << i;
    // Takes texts of at most 20 characters: for a longer one 20 - s.size() would wrap round to a
    // huge count. That is why the catalogue text in the list below is cut to 20.
    auto padded = [](std::string s) { return s.append(20 - s.size(), ' '); };
    const ConfigRecordLayout s = Sample();
    std::vector<std::string> expected = {s.SenderCompany.str(),
                                         s.SenderName.str(),
                                         s.SenderStreet.str(),
                                         s.SenderCity.str(),
                                         s.SenderPhone.str(),
                                         s.SenderFax.str(),
                                         s.FaxDir.str(),
                                         "5",
                                         "8",
                                         Message(720).substr(0, 20)};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(values[i], padded(expected[i])) << i;
    // F10 without edits stores the record as it was and restores the screen.
    EXPECT_EQ(Bytes(ConfigRecord), Bytes(Sample()));
    EXPECT_EQ(ScreenBytes(), before);
}

// open() writes each value directly behind its label, while drawValue() and the editors use the
// fixed column 21. The two agree just when a label is exactly 21 - 7 = 14 characters wide.
TEST_F(SettingsDialogTest, CatalogueLabelsAreFourteenCharactersWide) {
    for (int n = 710; n <= 719; ++n) EXPECT_EQ(Message(n).size(), 14u) << n;
    for (int n : {334, 720, 721, 935, 936, 937}) EXPECT_FALSE(Message(n).empty()) << n;
}

// Types the same text into each of the seven text fields. Its three trailing blanks must be gone
// from the record, while the blank inside it and the character above 127 stay.
TEST_F(SettingsDialogTest, TextFieldsStoreTheirRecordFieldWithoutTrailingBlanks) {
    using Field = std::function<void(ConfigRecordLayout&, const std::string&)>;
    struct Case {
        int field;
        Field set;
    } cases[] = {
        {1, [](ConfigRecordLayout& r, const std::string& t) { r.SenderCompany = t; }},
        {2, [](ConfigRecordLayout& r, const std::string& t) { r.SenderName = t; }},
        {3, [](ConfigRecordLayout& r, const std::string& t) { r.SenderStreet = t; }},
        {4, [](ConfigRecordLayout& r, const std::string& t) { r.SenderCity = t; }},
        {5, [](ConfigRecordLayout& r, const std::string& t) { r.SenderPhone = t; }},
        {6, [](ConfigRecordLayout& r, const std::string& t) { r.SenderFax = t; }},
        {7, [](ConfigRecordLayout& r, const std::string& t) { r.FaxDir = t; }},
    };
    for (const Case& c : cases) {
        ConfigRecord = Sample();
        Down(c.field - 1);
        // Ctrl-Y empties the field first; otherwise the typed text would be put in front of the
        // old one.
        Keys({KeyWord::CtrlY});
        Type("Neu \xE4   ");
        Keys({KeyWord::F10});
        Run();
        ConfigRecordLayout expected = Sample();
        // Assigning to a fresh Sample() changes this one field, so the comparison also proves that
        // the other fields were left alone.
        c.set(expected, "Neu \xE4");
        EXPECT_EQ(Bytes(ConfigRecord), Bytes(expected)) << "field " << c.field;
    }
}

// Covers both answers to the question after Esc. run() moves to the next field before it asks,
// which is why a no continues one field further on.
TEST_F(SettingsDialogTest, EscAsksAndNoGoesOnEditing) {
    std::string question;
    Type("X");
    Keys({KeyWord::Esc});
    // Queued between Esc and the answer, the moment when the question box is on the screen.
    Check([&] { question = screenText(1, 12, 80); });
    Keys({Char('j')});
    Run("yes");
    EXPECT_NE(question.find(Message(935)), std::string::npos);
    EXPECT_EQ(ConfigRecord.SenderCompany.str(), "XMuster GmbH");

    // No goes on in the next field; the edit made before stays.
    ConfigRecord = Sample();
    // X goes into field 1, and Esc with n leads to field 2, which receives Y. Esc with N then
    // leads to field 3, where F10 closes the dialog, so the street must be unchanged.
    Type("X");
    Keys({KeyWord::Esc, Char('n')});
    Type("Y");
    Keys({KeyWord::Esc, Char('N'), KeyWord::F10});
    Run("no");
    EXPECT_EQ(ConfigRecord.SenderCompany.str(), "XMuster GmbH");
    EXPECT_EQ(ConfigRecord.SenderName.str(), "YHans Muster");
    EXPECT_EQ(ConfigRecord.SenderStreet.str(), Sample().SenderStreet.str());
}

TEST_F(SettingsDialogTest, MovingBetweenFields) {
    // Each case ends with "A" typed into the field it reached (or Right in
    // the toggle) and F10.
    struct Case {
        const char* what;
        std::function<void()> script;
        // Called after Run(), when ConfigRecord holds the result; it reads the field that the
        // script should have reached.
        std::function<std::string()> reached;
        std::string expected;
    };
    auto company = [] { return ConfigRecord.SenderCompany.str(); };
    auto name = [] { return ConfigRecord.SenderName.str(); };
    auto fax = [] { return ConfigRecord.SenderFax.str(); };
    auto street = [] { return ConfigRecord.SenderStreet.str(); };
    auto block = [] { return std::to_string(ConfigRecord.BlockCharMode); };
    // The field is emptied first, so the expected text is A whatever the reached field held
    // before.
    auto typeA = [this] {
        Keys({KeyWord::CtrlY});
        Type("A");
        Keys({KeyWord::F10});
    };
    // Sample() has the block character option at 1, so Right in field 10 gives 2. In a text field
    // Right would leave the option at 1 and the case would fail.
    auto toggleUp = [this] { Keys({KeyWord::Right, KeyWord::F10}); };
    // A click on rows 7 to 16 sets the field one too low and nextField() adds the missing step:
    // row 12 gives 12 - 7 = 5, then 6. Row 7 gives 0, then 1, so the click stays in field 1. Row
    // 20 is outside the fields, so field 1 just moves on to field 2.
    std::vector<Case> cases = {
        {"Enter goes to the next field", [&] { Keys({KeyWord::Enter}), typeA(); }, name, "A"},
        {"Up on field 1 goes to field 10", [&] { Keys({KeyWord::Up}), toggleUp(); }, block, "2"},
        {"Up goes back",
         [&] {
             Keys({KeyWord::Down, KeyWord::Down, KeyWord::Up}), typeA();
         },
         name, "A"},
        {"Down on field 10 goes to field 1", [&] { Down(10), typeA(); }, company, "A"},
        {"Enter on field 10 goes to field 1", [&] { Down(9), Keys({KeyWord::Enter}), typeA(); }, company, "A"},
        {"a click on row 12 makes field 6 current", [&] { machine->click(40, 12), typeA(); }, fax, "A"},
        {"a click on row 20 moves to the next field", [&] { machine->click(40, 20), typeA(); }, name, "A"},
        {"a click beside the field on its own row stays there", [&] { machine->click(73, 7), typeA(); }, company, "A"},
        {"a click on row 16 from a text field", [&] { machine->click(60, 16), toggleUp(); }, block, "2"},
        {"a click on row 9 ends the toggle there", [&] { Keys({KeyWord::Up}), machine->click(10, 9), typeA(); }, street,
         "A"},
        {"Down in the toggle",
         [&] {
             Keys({KeyWord::Up, KeyWord::Down}), typeA();
         },
         company, "A"},
    };
    for (const Case& c : cases) {
        ConfigRecord = Sample();
        c.script();
        Run(c.what);
        EXPECT_EQ(c.reached(), c.expected) << c.what;
    }
}

// Each case starts in an emptied number field and must change nothing in the record but the two
// numbers.
TEST_F(SettingsDialogTest, NumberFields) {
    struct Case {
        const char* what;
        int field;  // 8 or 9
        std::function<void()> keys;
        int expected;
    };
    // 0 and 200 are the two ends of the accepted range. The cases also leave the field in
    // different ways: by Enter, by an extended key that accepts the number, and by Esc, which
    // drops it.
    std::vector<Case> cases = {
        {"a number", 8,
         [&] {
             Type("42"), Keys({KeyWord::Enter, KeyWord::F10});
         },
         42},
        {"the left margin", 9, [&] { Type("12"), Keys({KeyWord::F10}); }, 12},
        {"0", 8,
         [&] {
             Type("0"), Keys({KeyWord::Up, KeyWord::F10});
         },
         0},
        {"200", 9,
         [&] {
             Type("200"), Keys({KeyWord::Down, KeyWord::F10});
         },
         200},
        {"left empty keeps the value", 8, [&] { Keys({KeyWord::F10}); }, 5},
        {"left empty keeps the value", 9,
         [&] {
             Keys({KeyWord::Enter, KeyWord::F10});
         },
         8},
        {"Esc keeps the value", 8,
         [&] {
             Type("9"), Keys({KeyWord::Esc, Char('J')});
         },
         5},
        // The characters whose codes are those of F2, F10, Up and Down.
        {"typed characters end nothing", 8, [&] { Type("<DHP7"), Keys({KeyWord::F10}); }, 7},
        {"typed characters end nothing", 9, [&] { Type("d<7hp"), Keys({KeyWord::F10}); }, 7},
    };
    for (const Case& c : cases) {
        ConfigRecord = Sample();
        Down(c.field - 1);
        // Empties the field before the case's own keys, so a case that types nothing really
        // submits an empty text.
        Keys({KeyWord::CtrlY});
        c.keys();
        Run(c.what);
        EXPECT_EQ(c.field == 8 ? ConfigRecord.TopLines : ConfigRecord.LeftMargin, c.expected) << c.what;
        // Both numbers are put back to the values of Sample(), so that the rest of the record can
        // be compared byte for byte.
        ConfigRecordLayout others = ConfigRecord;
        others.TopLines = 5;
        others.LeftMargin = 8;
        EXPECT_EQ(Bytes(others), Bytes(Sample())) << c.what;
    }
}

// A number above the maximum brings up the message and leaves the editor in the same field with
// the typed text, whichever key tried to accept it.
TEST_F(SettingsDialogTest, NumberOutOfRangeKeepsTheFieldOpen) {
    std::string box1, box2, field;
    uint8_t cursorRow = 0;
    // Seven steps lead to field 8, which stands on row 7 + 8 - 1 = 14.
    Down(7);
    Keys({KeyWord::CtrlY});
    // One more than the maximum of 200.
    Type("201");
    Keys({KeyWord::Enter});
    Check([&] { box1 = screenText(1, 12, 80); });
    // Any key would do for the box here; the next check then finds 201 still in the field and the
    // cursor still on row 14.
    Keys({Char('x')});
    Check([&] {
        field = screenText(21, 14, 3);
        cursorRow = CursorRow();
    });
    // F10 does not close the dialog on a wrong number either.
    Keys({KeyWord::F10});
    Check([&] { box2 = screenText(1, 12, 80); });
    // x answers the second box. Ctrl-Y is needed because the rejected text is still there, and 9
    // would otherwise be added to 201.
    Keys({Char('x'), KeyWord::CtrlY});
    Type("9");
    Keys({KeyWord::F10});
    Run();
    EXPECT_NE(box1.find(Message(334)), std::string::npos);
    EXPECT_NE(box2.find(Message(334)), std::string::npos);
    EXPECT_EQ(field, "201");
    EXPECT_EQ(cursorRow, 14);
    EXPECT_EQ(ConfigRecord.TopLines, 9);
}

// editNumber() draws the stored value again after editing. Without that, field 8 would go on
// showing the 77 dropped by Esc, and field 9 would stay blank after its empty entry.
TEST_F(SettingsDialogTest, AFieldShowsItsValueAfterEscOrAnEmptyEntry) {
    std::string top, margin;
    Down(7);
    Keys({KeyWord::CtrlY});
    Type("77");
    // Esc in field 8 with N as the answer goes on in field 9, which is emptied and accepted with
    // Enter. The check below thus runs in field 10, after both fields were left.
    Keys({KeyWord::Esc, Char('N'), KeyWord::CtrlY, KeyWord::Enter});
    Check([&] {
        top = screenText(21, 14, 3);
        margin = screenText(21, 15, 3);
    });
    Keys({KeyWord::F10});
    Run();
    EXPECT_EQ(top, "5  ");
    EXPECT_EQ(margin, "8  ");
    EXPECT_EQ(Bytes(ConfigRecord), Bytes(Sample()));
}

// Records the text of field 10 after each step. Right and Left stop at the ends, whereas a click
// on the row switches from either value to the other.
TEST_F(SettingsDialogTest, Toggle) {
    std::vector<std::string> shown;
    std::string menuRow;
    auto look = [&] { Check([&] { shown.push_back(screenText(21, 16, 50)); }); };
    auto padded = [](std::string s) { return s.append(50 - s.size(), ' '); };
    // Up from field 1 wraps round to field 10.
    Keys({KeyWord::Up});
    look();
    Keys({KeyWord::Right});
    look();
    Keys({KeyWord::Right});  // stays at 2
    look();
    Keys({KeyWord::Left});
    look();
    Keys({KeyWord::Left});  // stays at 1
    look();
    machine->click(70, 16);  // anywhere on its row switches
    look();
    // F2 opens no list here, other keys are ignored.
    Keys({KeyWord::F2, Char('x'), KeyWord::Home});
    Check([&] { menuRow = screenText(29, 7, 24); });
    Keys({KeyWord::F10});
    Run();
    std::string one = padded(Message(720)), two = padded(Message(721));
    // The last entry is the click: Left had brought the option to 1, so the click turns it to 2,
    // which is also the value expected in the record.
    EXPECT_EQ(shown, (std::vector<std::string>{one, two, two, one, one, two}));
    EXPECT_EQ(menuRow.find("Druckertyp"), std::string::npos);
    ConfigRecordLayout expected = Sample();
    expected.BlockCharMode = 2;
    EXPECT_EQ(Bytes(ConfigRecord), Bytes(expected));
}

// Walks through the lists behind F2: printer type, graphics mode, port. Each choice is applied
// before the next list opens, so cancelling a later list keeps the earlier choices.
TEST_F(SettingsDialogTest, PrinterChoice) {
    const std::string epson = "\x1B\x74\x01\x1B\x36", esc6 = "\x1B\x36";
    struct Case {
        const char* what;
        std::vector<uint16_t> lists;  // keys for the three lists after F2
        std::function<void(ConfigRecordLayout&)> change;
    };
    std::vector<Case> cases = {
        {"type list cancelled", {KeyWord::Esc}, [](ConfigRecordLayout&) {}},
        {"mode list cancelled keeps the type",
         {Char('L'), KeyWord::Esc},
         [](ConfigRecordLayout& r) {
             r.PrinterName = "Laserjet/Deskjet";
             r.InitString = "\x1B(10U";
         }},
        {"port list cancelled switches logos off",
         {Char('S'), Char('1'), KeyWord::Esc},
         [](ConfigRecordLayout& r) {
             r.PrinterName = Message(995);
             r.InitString = "";
             // A cancelled port list is still handed to ApplyPort(), unlike a cancelled type or
             // mode. The port stays as it was, but the mode becomes 5, the same value that the
             // case without graphics stores.
             r.GraphicsMode = 5;
             r.IbmVariant = 0;
         }},
        {"Epson FX, ESC Z, LPT2",
         {Char('F'), Char('4'), Char('2')},
         [&](ConfigRecordLayout& r) {
             r.PrinterName = "Epson FX";
             r.InitString = epson;
             r.GraphicsMode = 2;
             // The cases for ESC Z and ESC * 3 both store mode 2; this variant is what tells them
             // apart.
             r.IbmVariant = 1;
             r.PortName = "LPT2";
             r.BiosPrinter = 1;
         }},
        {"Epson LQ, 180 dpi, LPT1",
         {Char('Q'), Char('5'), Char('1')},
         [&](ConfigRecordLayout& r) {
             r.PrinterName = "Epson LQ";
             r.InitString = epson;
             r.GraphicsMode = 4;
             r.IbmVariant = 0;
             r.PortName = "LPT1";
             r.BiosPrinter = 0;
         }},
        {"compatible, no graphics",
         {Char('E'), Char('7'), Char('3')},
         [&](ConfigRecordLayout& r) {
             // Key 3 selects LPT3, which Sample() already has, so this case and those below list
             // no change of port.
             r.PrinterName = Message(996);
             r.InitString = esc6;
             r.GraphicsMode = 5;
             r.IbmVariant = 0;
         }},
        {"Proprinter, 360 dpi",
         {Char('I'), Char('6'), Char('3')},
         [&](ConfigRecordLayout& r) {
             r.PrinterName = "IBM Proprinter";
             r.InitString = esc6;
             r.GraphicsMode = 3;
             r.IbmVariant = 0;
         }},
        {"Laserjet 150 and 300 dpi, ESC * 3",
         {Char('L'), Char('1'), Char('3')},
         [&](ConfigRecordLayout& r) {
             r.PrinterName = "Laserjet/Deskjet";
             r.InitString = "\x1B(10U";
             r.GraphicsMode = 0;
             r.IbmVariant = 0;
         }},
        {"300 dpi",
         {Char('L'), Char('2'), Char('3')},
         [&](ConfigRecordLayout& r) {
             r.PrinterName = "Laserjet/Deskjet";
             r.InitString = "\x1B(10U";
             r.GraphicsMode = 1;
             r.IbmVariant = 0;
         }},
        {"ESC * 3 resets the IBM variant",
         {Char('F'), Char('3'), Char('3')},
         [&](ConfigRecordLayout& r) {
             r.PrinterName = "Epson FX";
             r.InitString = epson;
             r.GraphicsMode = 2;
             r.IbmVariant = 0;
         }},
    };
    for (const Case& c : cases) {
        ConfigRecord = Sample();
        Keys({KeyWord::F2});
        for (uint16_t k : c.lists) machine->key(k);
        // The choice moves on to the next field.
        Type("Q");
        Keys({KeyWord::F10});
        Run(c.what);
        ConfigRecordLayout expected = Sample();
        c.change(expected);
        // The Q typed after the lists lands in front of the name in field 2. This holds for the
        // cancelled cases too, as F2 moves on whatever the lists returned.
        expected.SenderName = "QHans Muster";
        EXPECT_EQ(Bytes(ConfigRecord), Bytes(expected)) << c.what;
    }
}

// A list that cannot be loaded shows an error box and then counts as cancelled, so the record ends
// up as it does after Esc in that list.
TEST_F(SettingsDialogTest, AMenuFileThatCannotBeReadIsNoChoice) {
    // Read before the first case, which deletes the file; the later cases write it again from this
    // copy.
    std::string good = dir->read("ZETT.PUL");
    auto damaged = [&](int menu) {
        std::string f = good;
        // The menu headers start 60 bytes apart, so damaging menu 2 changes byte 120 and leaves
        // menus 0 and 1 readable.
        f[static_cast<std::size_t>(menu) * 60] = 1;  // header type not 2
        return f;
    };
    struct Case {
        const char* what;
        std::string file;
        std::vector<uint16_t> lists;  // keys after F2, error boxes included
        std::function<void(ConfigRecordLayout&)> change;
    };
    std::vector<Case> cases = {
        {"missing file", "", {Char('x')}, [](ConfigRecordLayout&) {}},
        {"printer type list damaged", damaged(0), {Char('x')}, [](ConfigRecordLayout&) {}},
        {"graphics mode list damaged",
         damaged(1),
         {Char('L'), Char('x')},
         [](ConfigRecordLayout& r) {
             r.PrinterName = "Laserjet/Deskjet";
             r.InitString = "\x1B(10U";
         }},
        {"port list damaged",
         damaged(2),
         {Char('L'), Char('1'), Char('x')},
         [](ConfigRecordLayout& r) {
             r.PrinterName = "Laserjet/Deskjet";
             r.InitString = "\x1B(10U";
             // The mode picked with 1 does not survive: the failed port list reaches ApplyPort()
             // as a cancelled one, which leaves 5 and 0.
             r.GraphicsMode = 5;
             r.IbmVariant = 0;
         }},
    };
    for (const Case& c : cases) {
        // An empty text stands for a file that does not exist.
        if (c.file.empty()) std::remove(dir->file("ZETT.PUL").c_str());
        else dir->write("ZETT.PUL", c.file);
        ConfigRecord = Sample();
        Keys({KeyWord::F2});
        for (uint16_t k : c.lists) machine->key(k);
        Keys({KeyWord::F10});
        Run(c.what);
        ConfigRecordLayout expected = Sample();
        c.change(expected);
        EXPECT_EQ(Bytes(ConfigRecord), Bytes(expected)) << c.what;
    }
}

TEST_F(SettingsDialogTest, ALongFaxDirectoryIsKeptUnlessEdited) {
    // 3 + 60 + 4 = 67 characters, 17 more than the field shows.
    const std::string longDir = "C:\\" + std::string(60, 'A') + "\\FAX";
    auto withDir = [&] {
        ConfigRecordLayout r = Sample();
        r.FaxDir = longDir;
        return r;
    };
    ConfigRecord = withDir();
    std::string shown;
    uint8_t beyond = 0;
    Down(6);
    Check([&] {
        shown = screenText(21, 13, 50);
        // The field covers columns 21 to 70, so column 71 is the first cell behind it.
        beyond = screenChar(71, 13);
    });
    // Enter without an edit: editText() sees the shown part unchanged and returns without storing,
    // so the 17 hidden characters remain.
    Keys({KeyWord::Enter, KeyWord::F10});
    Run();
    EXPECT_EQ(shown, longDir.substr(0, 50));
    EXPECT_EQ(beyond, ' ');  // the rest is not written over the frame
    EXPECT_EQ(ConfigRecord.FaxDir.str(), longDir);

    ConfigRecord = withDir();
    Down(6);
    // End goes to the end of the 50 shown characters and Backspace leaves 49. As the text now
    // differs from what was shown, it replaces the whole directory, hidden end included.
    Keys({KeyWord::End, KeyWord::Backspace, KeyWord::F10});
    Run();
    EXPECT_EQ(ConfigRecord.FaxDir.str(), longDir.substr(0, 49));
}

// Edits all ten fields and the printer, saves, and compares the file with an image built by
// offset. This pins down the record's layout and shows that the bytes outside the dialog's fields
// pass through untouched.
TEST_F(SettingsDialogTest, SavedConfigurationHoldsTheEditsByteForByte) {
    std::string base = Bytes(Sample());
    // Fills a stretch the dialog has no field for with a pattern in which neighbouring bytes
    // differ, so that a shift by one would be noticed. The cast keeps the low byte: 117 * 7 = 819
    // gives 0x33.
    for (int i = 117; i <= 901; ++i) base[static_cast<std::size_t>(i)] = static_cast<char>(i * 7);
    base[902] = '\x5A';
    base[1058] = 3;
    std::memcpy(&base[1059], "abc", 3);
    base[1518] = '\x66';
    base[1779] = '\x77';
    dir->write("ZETT.CFG", base);
    std::memcpy(&ConfigRecord, base.data(), base.size());

    // Enter moves on to the next field, so the nine calls below must follow the field order; they
    // end in field 10.
    auto edit = [&](const char* text) {
        Keys({KeyWord::CtrlY});
        Type(text);
        Keys({KeyWord::Enter});
    };
    edit("Neue Firma");
    edit("Erika Neu");
    edit("Weg 2");
    edit("54321 Neustadt");
    edit("0999 1");
    edit("0999 2");
    edit("D:\\FAXE");
    edit("12");
    edit("3");
    // Right sets the option to 2 and Enter goes on to field 1. F2 has to wait until then, because
    // field 10 ignores it.
    Keys({KeyWord::Right, KeyWord::Enter, KeyWord::F2, Char('L'), Char('2'), Char('1'), KeyWord::F10});
    Run();
    EXPECT_TRUE(SaveConfiguration().isOk());

    std::string expected = base;
    // Writes a length byte and the text and leaves the bytes behind it alone. "Neue Firma" is one
    // character shorter than "Muster GmbH", so the old H at offset 916 is expected to remain in
    // the file.
    auto put = [&](std::size_t offset, const std::string& text) {
        expected[offset] = static_cast<char>(text.size());
        expected.replace(offset + 1, text.size(), text);
    };
    put(0, "LPT1");
    put(13, "Laserjet/Deskjet");
    // The left margin comes before the top lines in the record, the reverse of their order in the
    // dialog.
    expected[903] = 3;
    expected[904] = 12;
    put(905, "Neue Firma");
    put(956, "Erika Neu");
    put(1007, "Weg 2");
    put(1109, "54321 Neustadt");
    put(1160, "0999 1");
    put(1211, "0999 2");
    put(1262, "D:\\FAXE");
    expected[1519] = 2;
    put(1520, "\x1B(10U");
    // The graphics mode. The two bytes after it are the printer number of LPT1 and the variant,
    // both 0.
    expected[1776] = 1;
    expected[1777] = 0;
    expected[1778] = 0;
    std::string saved = dir->read("ZETT.CFG");
    // Stops the test on a wrong size, since the loop below indexes expected by the length of the
    // saved file.
    ASSERT_EQ(saved.size(), 1780u);
    for (std::size_t i = 0; i < saved.size(); ++i)
        ASSERT_EQ(static_cast<uint8_t>(saved[i]), static_cast<uint8_t>(expected[i])) << "offset " << i;
}

// Calls EditNumber() without the dialog to reach what the two number fields cannot: negative
// values, a value wider than its field and other ranges.
TEST_F(SettingsDialogTest, EditNumberOnItsOwn) {
    struct Case {
        const char* what;
        int16_t value;
        uint8_t width;
        int minimum;
        std::function<void()> keys;
        std::string start;
        bool result;
        int16_t after;
        uint8_t key;
    };
    std::vector<Case> cases = {
        {"the value is the start text", 7, 3, 0, [&] { Type("5"), Keys({KeyWord::Enter}); }, "7  ", true, 57, 13},
        {"a value too wide starts empty", 1000, 3, 0, [&] { Keys({KeyWord::Enter}); }, "   ", true, 1000, 13},
        {"a negative value starts empty", -5, 3, 0, [&] { Type("3"), Keys({KeyWord::Down}); }, "   ", true, 3, 0x50},
        {"-1 left empty in a range that holds it is no result", -1, 3, -10, [&] { Keys({KeyWord::Enter}); }, "   ",
         false, -1, 13},
        {"Esc", 7, 3, 0, [&] { Type("9"), Keys({KeyWord::Esc}); }, "7  ", false, 7, 27},
        {"too large for 16 bits stays open", 1, 5, 0,
         [&] {
             // 99999 does not fit into 16 bits. Unlike a number out of range it brings up no box,
             // so Ctrl-Y follows at once without a key to close one.
             Keys({KeyWord::CtrlY}), Type("99999"), Keys({KeyWord::Enter, KeyWord::CtrlY}), Type("4"),
                 Keys({KeyWord::Enter});
         },
         "1    ", true, 4, 13},
    };
    for (const Case& c : cases) {
        std::string start;
        // Queued before the case's keys, so it sees the field as EditNumber() first shows it.
        Check([&] { start = screenText(30, 10, c.width); });
        c.keys();
        int16_t value = c.value;
        NumberEnd result = EditNumber(
            value, {.x = 30, .y = 10, .width = c.width, .minimum = c.minimum, .maximum = 30000, .acceptScans = {0x50}});
        EXPECT_EQ(start, c.start) << c.what;
        // An accepted entry that yields -1 also reports false, so the key has to be checked to
        // tell it from Esc.
        EXPECT_EQ(result.stored, c.result) << c.what;
        EXPECT_EQ(value, c.after) << c.what;
        EXPECT_EQ(result.end.key, c.key) << c.what;
        EXPECT_TRUE(machine->scriptEmpty()) << c.what;
    }
}
