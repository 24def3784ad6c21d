/*
 * Drives the field editor with scripted keys and clicks on a headless screen and checks the text,
 * the ending key and the cursor it hands back. Edit() queues its keys first and then calls
 * EditLine, which takes them in order until something ends editing; clicks have to be queued
 * before that call. The fixture's exits, allowPastEnd and wrapSignal go into the field of the next
 * Edit(), so a test sets them beforehand and resets them before a part that must run without them.
 * InsertMode outlives a call, so an Ins in one run affects the next.
 */
#include "tui/lineeditor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/keywords.h"
#include "platform/headless.h"
#include "tuitest.h"
#include "tui/keyboard.h"
#include "tui/mouse.h"
#include "tui/screen.h"

using platform::screenText;

namespace {

// The cast keeps a character above 127 from being sign-extended into the high byte, where a key
// word carries its scan code.
uint16_t Char(char c) { return static_cast<uint8_t>(c); }

struct Result {
    std::string text;
    uint8_t key;
    uint8_t cursor;
};

}  // namespace

class LineEditorTest : public TuiTest {
protected:
    // Tab (9) lies outside this set, so typing it changes nothing, while a blank (32) can be
    // typed.
    const CharSet printable = CharSet::range(32, 255);

    // The field at (10, 5) of the given width, with the options of a test.
    EditField Field(uint8_t width) const {
        EditField f{.x = 10, .y = 5, .width = width, .allowed = printable, .exits = exits};
        f.allowPastEnd = allowPastEnd;
        f.wrapSignal = wrapSignal;
        return f;
    }
    // Edits text in a field at (10, 5) after the scripted keys.
    Result Edit(std::string text, uint8_t width, uint8_t cursor, std::initializer_list<uint16_t> keys) {
        // One of these keys, or an event queued earlier, has to end editing, because EditLine
        // returns on nothing else. The list may be empty when a click does it.
        for (uint16_t k : keys) machine->key(k);
        // Kept in the fixture because Result leaves out the clicked cell, which the mouse test
        // reads afterwards. The text is Edit's own copy, so the caller's string stays as it was.
        end = EditLine(Field(width), text, cursor);
        return {text, end.key, end.cursor};
    }
    ExitKeys exits;
    bool allowPastEnd = false, wrapSignal = false;
    EditEnd end;
    static std::string Pad(std::string s, std::size_t width) { return s.append(width - s.size(), ' '); }
};

// End goes one column behind the last letter ("abc" gives 4) but not past the width, and in an
// empty field to column 2. Ctrl-F skips the delimiters as well as the word: in "one, two three" it
// goes from 1 over the comma and the blank to 6, then to 10. Ctrl-A from inside "three" stops
// first at its start, column 9, and only then at the word before, column 5.
TEST_F(LineEditorTest, MovingKeys) {
    struct Case {
        const char* what;
        std::string text;
        uint8_t width, cursor;
        std::initializer_list<uint16_t> keys;
        uint8_t expected;
    } cases[] = {
        {"End after three letters", "abc", 10, 1, {KeyWord::End, KeyWord::Enter}, 4},
        {"End in a full field", "abcdefghij", 10, 1, {KeyWord::End, KeyWord::Enter}, 10},
        {"End in an empty field", "", 10, 5, {KeyWord::End, KeyWord::Enter}, 2},
        {"Home", "abc", 10, 3, {KeyWord::Home, KeyWord::Enter}, 1},
        {"Left stops in column 1", "abc", 10, 2, {KeyWord::Left, KeyWord::Left, KeyWord::Enter}, 1},
        {"Right stops at the width", "abc", 4, 3, {KeyWord::Right, KeyWord::Right, KeyWord::Enter}, 4},
        {"cursor beyond the width is put on it", "abc", 5, 9, {KeyWord::Enter}, 5},
        {"Ctrl-F to the next word", "one, two three", 20, 1, {KeyWord::CtrlF, KeyWord::Enter}, 6},
        {"Ctrl-F twice", "one, two three", 20, 1, {KeyWord::CtrlF, KeyWord::CtrlF, KeyWord::Enter}, 10},
        {"Ctrl-A to the word start", "one two three", 20, 11, {KeyWord::CtrlA, KeyWord::Enter}, 9},
        {"Ctrl-A twice", "one two three", 20, 11, {KeyWord::CtrlA, KeyWord::CtrlA, KeyWord::Enter}, 5},
    };
    for (const Case& c : cases) EXPECT_EQ(Edit(c.text, c.width, c.cursor, c.keys).cursor, c.expected) << c.what;
}

// The expected texts have the full width, as EditLine pads them. Ctrl-T takes the delimiter along
// with the rest of the word: from column 4 of "foobar baz" it removes "bar" and the blank, which
// leaves "foobaz". On blanks it removes just their run. A field counts as full when no padding is
// left at its end, so "ab" in width 3 still takes a character and "abcd" in width 4 takes none.
TEST_F(LineEditorTest, EditingKeys) {
    struct Case {
        const char* what;
        std::string text;
        uint8_t width, cursor;
        std::initializer_list<uint16_t> keys;
        std::string expected;
    } cases[] = {
        {"a short text is padded", "ab", 6, 1, {KeyWord::Enter}, "ab    "},
        {"a long text is cut", "abcdefgh", 4, 1, {KeyWord::Enter}, "abcd"},
        {"typing inserts", "abc", 6, 2, {Char('X'), KeyWord::Enter}, "aXbc  "},
        {"Ctrl-T deletes the word and its delimiter",
         "foo.bar baz",
         15,
         1,
         {KeyWord::CtrlT, KeyWord::Enter},
         "bar baz        "},
        {"Ctrl-T on blanks deletes the blanks", "foo   bar", 12, 4, {KeyWord::CtrlT, KeyWord::Enter}, "foobar      "},
        {"Ctrl-T in a word deletes its rest", "foobar baz", 12, 4, {KeyWord::CtrlT, KeyWord::Enter}, "foobaz      "},
        {"Ctrl-G deletes at the cursor", "abc", 5, 2, {KeyWord::CtrlG, KeyWord::Enter}, "ac   "},
        {"Del deletes at the cursor", "abc", 5, 1, {KeyWord::Del, KeyWord::Enter}, "bc   "},
        {"Backspace deletes before the cursor", "abc", 5, 3, {KeyWord::Backspace, KeyWord::Enter}, "ac   "},
        {"Backspace in column 1 does nothing", "abc", 5, 1, {KeyWord::Backspace, KeyWord::Enter}, "abc  "},
        {"Ctrl-Y blanks everything", "abc", 5, 3, {KeyWord::CtrlY, Char('Z'), KeyWord::Enter}, "Z    "},
        {"Ctrl-Q Y blanks from the cursor", "abcdef", 8, 3, {KeyWord::CtrlQ, Char('y'), KeyWord::Enter}, "ab      "},
        {"Ctrl-Q L brings back the text of the start",
         "abcdef",
         8,
         1,
         {KeyWord::Del, KeyWord::Del, Char('x'), KeyWord::CtrlQ, Char('L'), KeyWord::Enter},
         "abcdef  "},
        {"Ctrl-Q with another key does nothing", "abc", 4, 1, {KeyWord::CtrlQ, Char('k'), KeyWord::Enter}, "abc "},
        {"Ctrl-Q with an extended key types nothing",
         "abc",
         4,
         1,
         {KeyWord::CtrlQ, KeyWord::Up, KeyWord::Enter},
         "abc "},
        {"a full field refuses a character", "abcd", 4, 2, {Char('X'), KeyWord::Enter}, "abcd"},
        {"overwrite mode replaces", "abcd", 4, 2, {KeyWord::Ins, Char('X'), Char('Y'), KeyWord::Enter}, "aXYd"},
        {"characters outside the set are ignored", "ab", 3, 1, {KeyWord::Tab, KeyWord::Enter}, "ab "},
        {"Esc keeps the edits", "ab", 3, 1, {Char('c'), KeyWord::Esc}, "cab"},
    };
    for (const Case& c : cases) {
        // The overwrite case switches the mode off with Ins, and the cases after it would then
        // overwrite instead of insert.
        InsertMode = true;
        EXPECT_EQ(Edit(c.text, c.width, c.cursor, c.keys).text, c.expected) << c.what;
    }
}

TEST_F(LineEditorTest, FullFieldBeepsInInsertMode) {
    // The count runs on over the life of the machine, so the difference is what tells of this one
    // beep.
    int bells = machine->bells;
    Result r = Edit("abcd", 4, 1, {Char('X'), KeyWord::Enter});
    EXPECT_EQ(r.text, "abcd");
    EXPECT_EQ(machine->bells - bells, 1);
}

TEST_F(LineEditorTest, EndingKeysAndCursorEdges) {
    Result r = Edit("ab", 5, 1, {KeyWord::Esc});
    EXPECT_EQ(r.key, 27);

    // Backspace in column 1 ends editing when 8 is an exit character.
    exits.chars = {8};
    // Column 0 tells the caller that editing ran off the left edge; without 8 among the exit
    // characters the same key is ignored in column 1.
    r = Edit("abc", 5, 1, {KeyWord::Backspace});
    EXPECT_EQ(r.cursor, 0);
    EXPECT_EQ(r.key, 8);
    // '+' could also be typed, being in the allowed set, but the exit characters come first.
    exits.chars = {'+'};
    r = Edit("abc", 5, 2, {Char('+')});
    EXPECT_EQ(r.key, '+');
    exits.chars.clear();

    exits.scans = {Scan::Up, Scan::F10};
    EXPECT_EQ(Edit("abc", 5, 2, {KeyWord::Up}).key, Scan::Up);
    EXPECT_EQ(Edit("abc", 5, 2, {KeyWord::F10}).key, Scan::F10);
    exits.scans.clear();
    // Without the exit set F10 is an ignored extended key.
    EXPECT_EQ(Edit("abc", 5, 2, {KeyWord::F10, KeyWord::Enter}).key, 13);

    // Typing in the last column with allowPastEnd types and ends there.
    allowPastEnd = true;
    // The character goes into column 5, behind the padding blank in column 4, and the cursor steps
    // to 6, which ends editing without a further key.
    r = Edit("abc", 5, 5, {Char('Q')});
    EXPECT_EQ(r.cursor, 6);
    EXPECT_EQ(r.key, 'Q');
    EXPECT_EQ(r.text, "abc Q");
    // An extended key arrives as 0 followed by its scan code, and the 0 is what the result reports
    // here.
    r = Edit("abc", 5, 5, {KeyWord::Right});
    EXPECT_EQ(r.cursor, 6);
    EXPECT_EQ(r.key, 0);
    allowPastEnd = false;
}

TEST_F(LineEditorTest, WrapSignalKeepsTheOverflowingCharacter) {
    wrapSignal = true;
    // X goes in at column 3 and pushes "e" out of the field: the text is 6 characters long in a
    // field of 5, and the cursor stands behind X in column 4.
    Result r = Edit("abcde", 5, 3, {Char('X')});
    EXPECT_EQ(r.key, kWrapKey);
    EXPECT_EQ(r.text, "abXcde");
    EXPECT_EQ(r.cursor, 4);
    // Only the field is drawn, not the character that fell out of it.
    EXPECT_EQ(screenText(10, 5, 6).substr(0, 5), "abXcd");
    // The field covers columns 10 to 14, so 15 is the first cell beside it.
    EXPECT_NE(screenText(15, 5, 1), "e");
}

TEST_F(LineEditorTest, MouseClicks) {
    // Inside the field: the cursor moves there.
    machine->click(13, 5);
    // The click was queued ahead of Enter and is taken first: screen column 13 less the field's
    // start 10, plus 1, is field column 4.
    Result r = Edit("abcdef", 8, 1, {KeyWord::Enter});
    EXPECT_EQ(r.cursor, 4);
    EXPECT_EQ(r.key, 13);

    // Another row ends editing with 149 even without 149 in the exit set.
    machine->click(40, 12);
    r = Edit("abc", 8, 1, {});
    EXPECT_EQ(r.key, MouseClickKey);
    EXPECT_EQ(end.clickColumn, 40);
    EXPECT_EQ(end.clickRow, 12);

    // The same row beside the field: nothing, unless 149 is in the exit set.
    machine->click(30, 5);
    // This click does not end editing, so the run needs Enter; the cursor stays in column 2.
    r = Edit("abc", 8, 2, {KeyWord::Enter});
    EXPECT_EQ(r.key, 13);
    EXPECT_EQ(r.cursor, 2);
    exits.scans = {MouseClickKey};
    machine->click(30, 5);
    r = Edit("abc", 8, 2, {});
    EXPECT_EQ(r.key, MouseClickKey);
    EXPECT_EQ(end.clickColumn, 30);
    exits.scans.clear();

    // Right of the field with allowPastEnd: the cursor goes past the end;
    // the key is the last one read (none here: the caller's stays).
    allowPastEnd = true;
    machine->click(25, 5);
    std::string text = "abc";
    // Called directly because Edit() passes no previous key. No key is read in this run, so the 77
    // comes back, with the cursor on width + 1.
    EditEnd past = EditLine(Field(8), text, 1, 77);
    EXPECT_EQ(past.cursor, 9);
    EXPECT_EQ(past.key, 77);
}

// The actions are queued between the keys and read the screen while EditLine is still running,
// since the indicator and the prefix box are gone once it returns.
TEST_F(LineEditorTest, InsertIndicatorAndPrefixBox) {
    auto before = ScreenBytes();
    std::string indicator, afterIns, prefix;
    machine->action([&] { indicator = screenText(76, 25, 5); });
    machine->key(KeyWord::Ins);
    machine->action([&] { afterIns = screenText(76, 25, 5); });
    machine->key(KeyWord::CtrlQ);
    machine->action([&] { prefix = screenText(3, 2, 2); });
    machine->key(Char('x'));
    machine->key(KeyWord::Esc);
    std::string text = "abc";
    EditLine(Field(8), text);
    EXPECT_EQ(indicator, " Ein ");
    EXPECT_NE(afterIns, " Ein ");
    EXPECT_EQ(prefix, "^Q");
    EXPECT_FALSE(InsertMode);
    // Everything but the field itself is as it was; the cursor is hidden.
    auto after = ScreenBytes();
    // The field's own cells are taken over from the old screen before comparing, because editing
    // has drawn "abc" there. A cell is two bytes, character and attribute; the first one, row 5
    // column 10, is cell 4 * 80 + 9 = 329 and begins at byte 658.
    for (int i = 0; i < 8; ++i) {
        std::size_t cell = static_cast<std::size_t>((4 * 80 + 9 + i) * 2);
        after[cell] = before[cell];
        after[cell + 1] = before[cell + 1];
    }
    EXPECT_EQ(after, before);
    EXPECT_EQ(CursorShape(), 0);
    // Depth 0 shows that every window opened while editing has been closed again.
    EXPECT_EQ(WindowDepth(), 0);

    // In overwrite mode no indicator is opened; Ins opens it and it is
    // closed at the end.
    machine->key(KeyWord::Ins);
    // The mode is still off from the Ins above, so this Ins turns it on again.
    machine->action([&] { indicator = screenText(76, 25, 5); });
    machine->key(KeyWord::Enter);
    EditLine(Field(8), text);
    EXPECT_EQ(indicator, " Ein ");
    EXPECT_TRUE(InsertMode);
    EXPECT_EQ(WindowDepth(), 0);
}

TEST_F(LineEditorTest, PStringFieldsAreCutToTheirCapacity) {
    PString<5> field;
    field = "ab";
    machine->key(KeyWord::Enter);
    // Editing gives "ab" and six blanks, of which the five characters that fit the field are
    // stored.
    EditLine(Field(8), field);
    EXPECT_EQ(field.str(), "ab   ");
}
