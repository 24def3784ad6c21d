/*
 * Byte strings are fed to a TermKeyDecoder and the resulting events are compared as text.
 * describe() turns an event list into a string, keys() builds the expected string through that
 * same function, and decode() runs a fresh decoder through feed() and then expire(). Two tables
 * drive the parameterised tests, one for keys and text, one for mouse reports. The single tests
 * that follow them create their own decoder because they look at what it keeps between calls: an
 * unfinished tail, the refused count, the held buttons and the screen size.
 */
#include "platform/termkeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "casename.h"

using platform::InputEvent;
using platform::TermKeyDecoder;

namespace {

// An expected key: the BIOS key word and the shift state reported with it. 0x3B00 is F1, scan code
// 3Bh with no character; 0x1E61 is the letter a, scan code 1Eh with character 61h.
struct Key {
    uint16_t word;
    uint8_t shift;
};

// The decoder is new on each call, so no button state or unfinished tail passes from one case to
// the next. expire() plays the part of the escape delay: without it a lone ESC would stay pending
// and give no event. With thenTimeout false such a tail is lost when the decoder goes out of
// scope. The refused count is not handed back either, so tests of it must use a decoder of their
// own.
std::vector<InputEvent> decode(const std::string& bytes, bool thenTimeout = true) {
    TermKeyDecoder d;
    std::vector<InputEvent> ev;
    d.feed(bytes, ev);
    if (thenTimeout) d.expire(ev);
    return ev;
}

// The events are compared as text so that a failed test shows readable keys. Ctrl-F2 becomes "[key
// 5F00 s04]", and a left press at column 10, row 5 becomes "[mouse 10,5 L- s00]". The pieces are
// joined in event order without a separator, and an empty list gives an empty string, which is how
// the tables say that no event is expected.
std::string describe(const std::vector<InputEvent>& ev) {
    std::string s;
    char buf[48];
    for (const InputEvent& e : ev) {
        if (e.kind == InputEvent::Kind::Key)
            std::snprintf(buf, sizeof buf, "[key %04X s%02X]", e.keyWord, e.shiftState);
        else
            std::snprintf(buf, sizeof buf, "[mouse %d,%d %c%c s%02X]", e.column, e.row, e.left ? 'L' : '-',
                          e.right ? 'R' : '-', e.shiftState);
        s += buf;
    }
    return s;
}

// The kind is not set here, so this relies on a default InputEvent being a key event; otherwise
// describe() would print the mouse form. Going through describe() keeps the expected and the
// actual text in one format.
std::string keys(std::initializer_list<Key> list) {
    std::vector<InputEvent> ev;
    for (const Key& k : list) {
        InputEvent e;
        e.keyWord = k.word;
        e.shiftState = k.shift;
        ev.push_back(e);
    }
    return describe(ev);
}

// Bits of the BIOS shift state: 02h Shift, 04h Ctrl, 08h Alt. They are combined with |, so Ctrl
// and Alt together print as s0C.
constexpr uint8_t S = 0x02, C = 0x04, A = 0x08;

// One row of the key table. The bytes come from C string literals, so a NUL byte cannot be written
// in this form: the string would end there.
struct KeyCase {
    const char* name;
    std::string bytes;
    std::string expected;
};
// googletest finds this overload through the namespace of its argument, so it must stay in the
// same namespace as KeyCase. It makes a failure print the case name instead of a dump of the
// object.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyTable : public ::testing::TestWithParam<KeyCase> {};

// The whole input goes in with one feed() and the delay passes after it. A refused character shows
// here merely as a missing key; how often the decoder counted it is tested in
// WhatCannotBeTypedIsCountedForTheBeep.
TEST_P(KeyTable, DecodesToPcKeyWords) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(describe(decode(c.bytes)), c.expected) << c.name;
}

// The xterm modifier parameter is 1 plus a sum of 1 Shift, 2 Alt, 4 Ctrl and 8 Meta: 5 is Ctrl,
// and 7 is 1 + 2 + 4, Alt with Ctrl. Shifted function keys count up from 5400h, Ctrl from 5E00h
// and Alt from 6800h, so Ctrl-F10 is 5Eh + 9 = 67h. Some literals are split, as in "\x1b" "1",
// because a hex escape takes in all hex digits after it and would otherwise swallow the 1. Keep
// the split when a case continues with 0 to 9 or a to f.
const KeyCase kKeyCases[] = {
    // Function keys: SS3 and CSI forms, with every modifier.
    {"F1 SS3", "\x1bOP", keys({{0x3B00, 0}})},
    {"F2 SS3", "\x1bOQ", keys({{0x3C00, 0}})},
    {"F4 SS3", "\x1bOS", keys({{0x3E00, 0}})},
    {"F5", "\x1b[15~", keys({{0x3F00, 0}})},
    {"F6", "\x1b[17~", keys({{0x4000, 0}})},
    {"F9", "\x1b[20~", keys({{0x4300, 0}})},
    {"F10", "\x1b[21~", keys({{0x4400, 0}})},
    {"F1 vt220", "\x1b[11~", keys({{0x3B00, 0}})},
    {"F3 linux", "\x1b[[C", keys({{0x3D00, 0}})},
    {"Shift-F1", "\x1b[1;2P", keys({{0x5400, S}})},
    {"Shift-F10", "\x1b[21;2~", keys({{0x5D00, S}})},
    {"Ctrl-F1", "\x1b[1;5P", keys({{0x5E00, C}})},
    {"Ctrl-F2", "\x1b[1;5Q", keys({{0x5F00, C}})},
    {"Ctrl-F10", "\x1b[21;5~", keys({{0x6700, C}})},
    {"Alt-F1", "\x1b[1;3P", keys({{0x6800, A}})},
    {"Alt-F10", "\x1b[21;3~", keys({{0x7100, A}})},
    {"Meta-F5 counts as Alt", "\x1b[15;9~", keys({{0x6C00, A}})},
    {"Ctrl-Alt-F3: Alt wins", "\x1b[1;7R", keys({{0x6A00, C | A}})},
    {"Ctrl-F2 old SS3 form", "\x1bO5Q", keys({{0x5F00, C}})},
    {"rxvt Shift-F3", "\x1b[25~", keys({{0x5600, S}})},
    {"rxvt Shift-F10", "\x1b[34~", keys({{0x5D00, S}})},
    {"rxvt Ctrl-F2", "\x1b[12^", keys({{0x5F00, C}})},
    {"rxvt Shift-F5 as $", "\x1b[15$", keys({{0x5800, S}})},
    {"F11 is no key of the standard service", "\x1b[23~", ""},
    // The cursor block.
    {"Up CSI", "\x1b[A", keys({{0x4800, 0}})},
    {"Down SS3", "\x1bOB", keys({{0x5000, 0}})},
    {"Right", "\x1b[C", keys({{0x4D00, 0}})},
    {"Left", "\x1b[D", keys({{0x4B00, 0}})},
    {"Home CSI H", "\x1b[H", keys({{0x4700, 0}})},
    {"End SS3 F", "\x1bOF", keys({{0x4F00, 0}})},
    {"Home 1~", "\x1b[1~", keys({{0x4700, 0}})},
    {"End 4~", "\x1b[4~", keys({{0x4F00, 0}})},
    {"Home rxvt 7~", "\x1b[7~", keys({{0x4700, 0}})},
    {"Ins", "\x1b[2~", keys({{0x5200, 0}})},
    {"Del", "\x1b[3~", keys({{0x5300, 0}})},
    {"PgUp", "\x1b[5~", keys({{0x4900, 0}})},
    {"PgDn", "\x1b[6~", keys({{0x5100, 0}})},
    {"Shift-Up keeps the word", "\x1b[1;2A", keys({{0x4800, S}})},
    {"Ctrl-Left", "\x1b[1;5D", keys({{0x7300, C}})},
    {"Ctrl-Right", "\x1b[1;5C", keys({{0x7400, C}})},
    {"Ctrl-Home", "\x1b[1;5H", keys({{0x7700, C}})},
    {"Ctrl-End", "\x1b[1;5F", keys({{0x7500, C}})},
    {"Ctrl-PgUp", "\x1b[5;5~", keys({{0x8400, C}})},
    {"Ctrl-PgDn", "\x1b[6;5~", keys({{0x7600, C}})},
    {"rxvt Shift-Up", "\x1b[a", keys({{0x4800, S}})},
    {"rxvt Ctrl-Left", "\x1bOd", keys({{0x7300, C}})},
    {"Alt-Up is no key of the standard service", "\x1b[1;3A", ""},
    {"Ctrl-Up is no key of the standard service", "\x1b[1;5A", ""},
    // Single bytes.
    {"Enter CR", "\r", keys({{0x1C0D, 0}})},
    {"Enter LF", "\n", keys({{0x1C0D, 0}})},
    {"Backspace DEL", "\x7f", keys({{0x0E08, 0}})},
    {"Backspace BS", "\x08", keys({{0x0E08, 0}})},
    {"Tab", "\t", keys({{0x0F09, 0}})},
    {"Shift-Tab", "\x1b[Z", keys({{0x0F00, S}})},
    {"Esc after the delay", "\x1b", keys({{0x011B, 0}})},
    {"Ctrl-A", "\x01", keys({{0x1E01, C}})},
    {"Ctrl-C", "\x03", keys({{0x2E03, C}})},
    {"Ctrl-Q", "\x11", keys({{0x1011, C}})},
    {"Ctrl-S", "\x13", keys({{0x1F13, C}})},
    {"Ctrl-T", "\x14", keys({{0x1414, C}})},
    {"Ctrl-Y", "\x19", keys({{0x1519, C}})},
    {"Ctrl-Z", "\x1a", keys({{0x2C1A, C}})},
    {"a", "a", keys({{0x1E61, 0}})},
    {"A", "A", keys({{0x1E41, S}})},
    {"z", "z", keys({{0x2C7A, 0}})},
    {"1", "1", keys({{0x0231, 0}})},
    {"0", "0", keys({{0x0B30, 0}})},
    {"blank", " ", keys({{0x3920, 0}})},
    {"punctuation", ".,-#!", keys({{0x342E, 0}, {0x332C, 0}, {0x0C2D, 0}, {0x0423, S}, {0x0221, S}})},
    {"typed together", "ab\r", keys({{0x1E61, 0}, {0x3062, 0}, {0x1C0D, 0}})},
    // Alt keys.
    {"Alt-U", "\x1bu", keys({{0x1600, A}})},
    {"Alt-Shift-U", "\x1bU", keys({{0x1600, A | S}})},
    {"Alt-1",
     "\x1b"
     "1",
     keys({{0x7800, A}})},
    {"Alt-0",
     "\x1b"
     "0",
     keys({{0x8100, A}})},
    {"Esc Esc", "\x1b\x1b", keys({{0x011B, 0}, {0x011B, 0}})},
    {"Esc then Enter typed together", "\x1b\r", keys({{0x011B, 0}, {0x1C0D, 0}})},
    {"Esc then a key without an Alt form", "\x1b.", keys({{0x011B, 0}, {0x342E, 0}})},
    {"Esc then [ after the delay", "\x1b[", keys({{0x011B, 0}, {0x1A5B, 0}})},
    // Code page 437 from UTF-8.
    {"umlauts", "\xc3\xa4\xc3\xb6\xc3\xbc", keys({{0x2884, 0}, {0x2794, 0}, {0x1A81, 0}})},
    {"capital umlauts", "\xc3\x84\xc3\x96\xc3\x9c", keys({{0x288E, S}, {0x2799, S}, {0x1A9A, S}})},
    {"sharp s", "\xc3\x9f", keys({{0x0CE1, 0}})},
    {"e acute has no key of its own", "\xc3\xa9", keys({{0x0082, 0}})},
    // What the code page lacks, as a German office writes it: one key per
    // character of the spelling, as if typed.
    {"euro sign as EUR",
     "\xe2\x82\xac"
     "a",
     keys({{0x1245, S}, {0x1655, S}, {0x1352, S}, {0x1E61, 0}})},
    {"Preis 100 euro sign", "Preis 100 \xe2\x82\xac",
     keys({{0x1950, S},
           {0x1372, 0},
           {0x1265, 0},
           {0x1769, 0},
           {0x1F73, 0},
           {0x3920, 0},
           {0x0231, 0},
           {0x0B30, 0},
           {0x0B30, 0},
           {0x3920, 0},
           {0x1245, S},
           {0x1655, S},
           {0x1352, S}})},
    {"German quotes as \"", "\xe2\x80\x9ex\xe2\x80\x9c", keys({{0x2822, S}, {0x2D78, 0}, {0x2822, S}})},
    {"single quotes as '", "\xe2\x80\x9a\xe2\x80\x98\xe2\x80\x99", keys({{0x2827, 0}, {0x2827, 0}, {0x2827, 0}})},
    {"dashes as -", "\xe2\x80\x93\xe2\x80\x94", keys({{0x0C2D, 0}, {0x0C2D, 0}})},
    {"ellipsis as ...", "\xe2\x80\xa6", keys({{0x342E, 0}, {0x342E, 0}, {0x342E, 0}})},
    {"Hungarian o as the umlaut", "\xc5\x91", keys({{0x2794, 0}})},
    {"house sign is character 7Fh, not Backspace", "\xe2\x8c\x82", keys({{0x007F, 0}})},
    {"emoji: no spelling", "\xf0\x9f\x98\x80", ""},
    {"smiley: a control code in the code page", "\xe2\x98\xba", ""},
    {"stray continuation byte dropped",
     "\x80"
     "a",
     keys({{0x1E61, 0}})},
    {"broken lead byte dropped, next key kept",
     "\xc3"
     "a",
     keys({{0x1E61, 0}})},
    {"Latin-1 byte dropped", "\xe4", ""},
    // Unknown sequences are swallowed whole.
    {"unknown CSI final",
     "\x1b[5z"
     "a",
     keys({{0x1E61, 0}})},
    {"focus report", "\x1b[I\x1b[O", ""},
    {"private reply",
     "\x1b[?62;1c"
     "a",
     keys({{0x1E61, 0}})},
    {"kitty key", "\x1b[97;5u", ""},
    {"unknown SS3",
     "\x1bOz"
     "b",
     keys({{0x3062, 0}})},
    {"keypad 8 in application mode", "\x1bOx", keys({{0x4838, 0}})},
    {"keypad Enter in application mode", "\x1bOM", keys({{0x1C0D, 0}})},
    {"broken off by a control byte", "\x1b[1;\r", keys({{0x1C0D, 0}})},
    {"incomplete sequence dropped at the delay", "\x1b[1;5", ""},
};

// The prefix becomes part of the test name, so Keys/KeyTable.* selects this table alone in a
// filtered run.
INSTANTIATE_TEST_SUITE_P(Keys, KeyTable, ::testing::ValuesIn(kKeyCases), NameField());

// An ESC byte may be the Esc key or the start of a sequence, and the decoder cannot tell until
// more bytes come or the delay has passed. waiting() is what tells a caller that expire() is still
// due. After expire() nothing may stay pending, or the next byte typed would be joined to an ESC
// already reported.
TEST(TermKeyDecoder, LoneEscWaitsForTheDelay) {
    TermKeyDecoder d;
    std::vector<InputEvent> ev;
    d.feed("\x1b", ev);
    EXPECT_TRUE(ev.empty());
    EXPECT_TRUE(d.waiting());
    d.expire(ev);
    EXPECT_EQ(describe(ev), keys({{0x011B, 0}}));
    EXPECT_FALSE(d.waiting());
}

// A read may end anywhere, so the 23 bytes are cut at each inner position, 1 to 22. Cut 7 leaves a
// lone ESC at the end of the first part, and cut 17 falls between the two bytes of the umlaut.
// expire() is not called between the feeds, since it would turn that ESC into a key and drop the
// half character. The result must not depend on the cut.
TEST(TermKeyDecoder, SequencesSplitAcrossReadsAreJoined) {
    const std::string whole = "\x1b[1;5Q\x1b[<0;10;5M\xc3\xa4\x1b[21~";
    for (std::size_t cut = 1; cut < whole.size(); ++cut) {
        TermKeyDecoder d;
        std::vector<InputEvent> ev;
        d.feed(whole.substr(0, cut), ev);
        d.feed(whole.substr(cut), ev);
        EXPECT_EQ(describe(ev), "[key 5F00 s04][mouse 10,5 L- s00][key 2884 s00][key 4400 s00]") << "cut at " << cut;
        EXPECT_FALSE(d.waiting());
    }
}

// The count goes by refused characters and not by bytes: the two three-byte characters of "another
// script" count 2. A character with a spelling, such as the euro sign, counts nothing. In
// "combining diaeresis" the u is typed as usual and the mark after it is refused.
TEST(TermKeyDecoder, WhatCannotBeTypedIsCountedForTheBeep) {
    struct Case {
        const char* name;
        std::string bytes;
        int refused;
    } cases[] = {
        {"text of the code page", "abc \xc3\xa4\xc3\x9f \xe2\x82\xac \xe2\x80\xa6", 0},
        {"emoji", "\xf0\x9f\x98\x80", 1},
        {"another script", "\xe4\xb8\xad\xe6\x96\x87", 2},
        {"control glyphs", "\xe2\x98\xba\xc2\xa7", 2},
        {"combining diaeresis", "u\xcc\x88", 1},
        {"stray continuation byte", "\x80", 1},
        {"broken sequence",
         "\xc3"
         "a",
         1},
        {"a Latin-1 byte left at the delay", "\xe4", 1},
    };
    for (const Case& c : cases) {
        TermKeyDecoder d;
        std::vector<InputEvent> ev;
        d.feed(c.bytes, ev);
        // E4h alone looks like the first byte of a three-byte character, so the last case is not
        // counted until the delay shows that the rest will not come.
        d.expire(ev);
        EXPECT_EQ(d.takeRefused(), c.refused) << c.name;
        // Reading the count clears it, so that one refusal does not make the caller beep twice.
        EXPECT_EQ(d.takeRefused(), 0) << c.name;
    }
}

// One character can give several keys, so a cut inside it must neither lose nor repeat part of its
// spelling. The euro sign occupies bytes 4 to 6, so cuts 5 and 6 split it, and E, U and R must
// still come once each.
TEST(TermKeyDecoder, APasteSplitInsideASpelledCharacterGivesAllItsKeys) {
    const std::string whole = "100 \xe2\x82\xac, \xe2\x80\x9eja\xe2\x80\x9c";
    const std::string expected = describe(decode(whole));
    EXPECT_EQ(expected, keys({{0x0231, 0},
                              {0x0B30, 0},
                              {0x0B30, 0},
                              {0x3920, 0},
                              {0x1245, S},
                              {0x1655, S},
                              {0x1352, S},
                              {0x332C, 0},
                              {0x3920, 0},
                              {0x2822, S},
                              {0x246A, 0},
                              {0x1E61, 0},
                              {0x2822, S}}));
    for (std::size_t cut = 1; cut < whole.size(); ++cut) {
        TermKeyDecoder d;
        std::vector<InputEvent> ev;
        d.feed(whole.substr(0, cut), ev);
        d.feed(whole.substr(cut), ev);
        EXPECT_EQ(describe(ev), expected) << "cut at " << cut;
        // The half of a character left at a cut is waiting, not broken, and must not be counted as
        // refused.
        EXPECT_EQ(d.takeRefused(), 0);
    }
}

// 200 digits are far more than a real sequence carries. They must not come out as typed 1s, and
// the ~ must be swallowed as the end of the sequence. The x after it shows that normal decoding
// resumes with the very next byte.
TEST(TermKeyDecoder, AnOverlongSequenceIsDroppedNotLeaked) {
    std::string s = "\x1b[" + std::string(200, '1') + "~x";
    EXPECT_EQ(describe(decode(s)), keys({{0x2D78, 0}}));
}

// ---- mouse ----

struct MouseCase {
    const char* name;
    std::string bytes;
    // Written out in the form describe() gives: column, row, L and R for the buttons held after
    // the event or - for each one up, then the shift state.
    std::string expected;
};
void PrintTo(const MouseCase& c, std::ostream* os) { *os << c.name; }

class MouseTable : public ::testing::TestWithParam<MouseCase> {};

// A case may hold several reports. They pass through one decoder in order, so the buttons pressed
// by the first are still held when the next is read.
TEST_P(MouseTable, DecodesSgrReports) {
    const MouseCase& c = GetParam();
    EXPECT_EQ(describe(decode(c.bytes)), c.expected) << c.name;
}

// An SGR report is ESC [ < code ; column ; row, ended by M for a press or a motion and by m for a
// release. The low two bits of the code name the button (0 left, 1 middle, 2 right, 3 none); 4
// adds Shift, 8 Alt, 16 Ctrl, 32 motion and 64 the wheel. So 35 is 32 + 3, motion with no button.
// Cells count from 1. The X10 form sends three bytes with 32 added to each: 20h 2Ah 25h is button
// 0, column 10, row 5, and 23h is button 3, a release.
const MouseCase kMouseCases[] = {
    {"motion without buttons", "\x1b[<35;12;7M", "[mouse 12,7 -- s00]"},
    {"left press and release", "\x1b[<0;3;4M\x1b[<0;3;4m", "[mouse 3,4 L- s00][mouse 3,4 -- s00]"},
    {"drag with the left button", "\x1b[<0;1;1M\x1b[<32;2;1M\x1b[<32;3;1M",
     "[mouse 1,1 L- s00][mouse 2,1 L- s00][mouse 3,1 L- s00]"},
    {"right press and release", "\x1b[<2;80;25M\x1b[<2;80;25m", "[mouse 80,25 -R s00][mouse 80,25 -- s00]"},
    {"both buttons", "\x1b[<0;5;5M\x1b[<2;5;5M\x1b[<0;5;5m", "[mouse 5,5 L- s00][mouse 5,5 LR s00][mouse 5,5 -R s00]"},
    {"Ctrl click", "\x1b[<16;30;25M\x1b[<16;30;25m", "[mouse 30,25 L- s04][mouse 30,25 -- s04]"},
    {"Alt click", "\x1b[<8;30;25M", "[mouse 30,25 L- s08]"},
    {"Shift click", "\x1b[<4;30;25M", "[mouse 30,25 L- s02]"},
    {"middle button moves the pointer only", "\x1b[<1;9;9M", "[mouse 9,9 -- s00]"},
    {"wheel ignored", "\x1b[<64;9;9M\x1b[<65;9;9M", ""},
    {"motion with no buttons clears a lost release", "\x1b[<0;1;1M\x1b[<35;2;2M",
     "[mouse 1,1 L- s00][mouse 2,2 -- s00]"},
    {"cells beyond the screen are kept on it", "\x1b[<35;200;60M\x1b[<35;0;0M",
     "[mouse 80,25 -- s00][mouse 1,1 -- s00]"},
    {"the largest int as a column", "\x1b[<0;2147483647;5M", "[mouse 80,5 L- s00]"},
    {"numbers too large for an int", "\x1b[<0;99999999999;-99999999999M", "[mouse 80,1 L- s00]"},
    {"X10 report", "\x1b[M\x20\x2a\x25\x1b[M\x23\x2a\x25", "[mouse 10,5 L- s00][mouse 10,5 -- s00]"},
};

INSTANTIATE_TEST_SUITE_P(Mouse, MouseTable, ::testing::ValuesIn(kMouseCases), NameField());

// On the default 25 rows, row 43 would be pulled up to 25; with 50 rows set it passes unchanged.
// The columns are still limited to 80, so 81 and 90 both become 80, and the huge row becomes 50.
TEST(TermKeyDecoder, MouseCellsFollowTheScreenSize) {
    TermKeyDecoder d;
    d.setScreenSize(80, 50);
    std::vector<InputEvent> ev;
    d.feed("\x1b[<35;81;43M\x1b[<35;90;2147483647M", ev);
    EXPECT_EQ(describe(ev), "[mouse 80,43 -- s00][mouse 80,50 -- s00]");
}

// Press, drag and release arrive in separate reads, as they do from a real terminal, and the
// button must stay down until the release. The events of all three feeds gather in one list.
TEST(TermKeyDecoder, ButtonStateLastsAcrossFeeds) {
    TermKeyDecoder d;
    std::vector<InputEvent> ev;
    d.feed("\x1b[<0;4;4M", ev);
    d.feed("\x1b[<32;5;4M", ev);
    d.feed("\x1b[<0;5;4m", ev);
    EXPECT_EQ(describe(ev), "[mouse 4,4 L- s00][mouse 5,4 L- s00][mouse 5,4 -- s00]");
    d.reset();
    // feed() appends, so the earlier events must be cleared for the next comparison to see the new
    // one alone.
    ev.clear();
    d.feed("\x1b[<35;6;4M", ev);
    EXPECT_EQ(describe(ev), "[mouse 6,4 -- s00]");
}

}  // namespace
