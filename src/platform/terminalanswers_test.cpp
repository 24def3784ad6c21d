// The terminal's answers to the picture questions, read from byte strings:
// each case is read whole, a byte at a time and cut in two at every place,
// and must come out the same however the reads fell.
#include "platform/terminalanswers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

// One row: the bytes fed and the answers expected after them. Rows that leave out the sizes expect
// 0.
struct Case {
    const char* name;
    std::string bytes;
    bool complete, sixel, kitty;
    int widthPx = 0, heightPx = 0;
};

// E and ST stand before kCases because its rows are built from them, and these objects are
// initialised in the order they are defined.
const std::string E = "\x1B";
const std::string ST = E + "\\";

// Sizes are width then height, the reverse of the report: [4;1000;1400t expects 1400, 1000. The
// rows spell out the query number 4711, so they must follow kQueryId if it changes. In the row
// with 1000 ones the body passes the 256 byte limit, so its ;4c sets nothing and only the next
// reply completes the reading.
const std::vector<Case> kCases = {
    {"xterm with sixel", E + "[?63;1;2;4;6;9;15;16;22;28c", true, true, false},
    {"attributes without 4", E + "[?62;22c", true, false, false},
    {"14 and 44 are not 4", E + "[?64;14;44c", true, false, false},
    {"the Linux console", E + "[?6c", true, false, false},
    {"an empty list of attributes", E + "[?c", true, false, false},
    {"kitty says OK, then the attributes", E + "_Gi=4711;OK" + ST + E + "[?62;c", true, false, true},
    {"kitty refuses the query", E + "_Gi=4711;ENOTSUPPORTED:no direct data" + ST + E + "[?62;c", true, false, false},
    {"an OK for another picture", E + "_Gi=12;OK" + ST + E + "[?62;4c", true, true, false},
    {"an OK with more keys", E + "_Gi=4711,p=3;OK" + ST + E + "[?62c", true, false, true},
    {"the window's pixels", E + "[4;1000;1400t" + E + "[?62;4c", true, true, false, 1400, 1000},
    {"everything at once", E + "_Gi=4711;OK" + ST + E + "[4;900;1200t" + E + "[?62;4;22c", true, true, true, 1200, 900},
    {"a size of nothing is no size", E + "[4;0;0t" + E + "[?62c", true, false, false},
    {"the size in cells is no pixel size", E + "[8;50;140t" + E + "[?62c", true, false, false},
    {"no answer", "", false, false, false},
    {"kitty alone is not all", E + "_Gi=4711;OK" + ST, false, false, true},
    {"secondary attributes are not the primary ones", E + "[>1;4;0c", false, false, false},
    {"keys and garbage around the answer", std::string("ab\x01\xFF\x9B") + E + "[?62;4c" + "xy", true, true, false},
    {"a sequence cut off by the next", E + "[?6" + E + "[?62;4c", true, true, false},
    {"an answer inside a long one is dropped with it", E + "[" + std::string(1000, '1') + ";4c" + E + "[?62c", true,
     false, false},
    {"a long string is skipped to its end", E + "P" + std::string(10000, 'q') + ST + E + "[?62;4c", true, true, false},
    {"an OSC ended by BEL", E + "]11;rgb:0000/0000/0000\a" + E + "[?62;4c", true, true, false},
    {"an ESC inside a string ends it", E + "_Gi=4711;O" + E + "[?62c", true, false, false},
    {"an answer to the attributes ends the reading", E + "[?62c" + E + "_Gi=4711;OK" + ST, true, false, true},
};

// EXPECT rather than ASSERT lets one run show every field that differs; the trace adds the row and
// how it was read.
void ExpectCase(const Case& c, const TerminalAnswerReader& r, const std::string& how) {
    SCOPED_TRACE(std::string(c.name) + ", read " + how);
    EXPECT_EQ(r.complete(), c.complete);
    EXPECT_EQ(r.answers().sixel, c.sixel);
    EXPECT_EQ(r.answers().kitty, c.kitty);
    EXPECT_EQ(r.answers().widthPx, c.widthPx);
    EXPECT_EQ(r.answers().heightPx, c.heightPx);
}

TEST(TerminalAnswers, EachCaseHoweverTheReadsFall) {
    for (const Case& c : kCases) {
        TerminalAnswerReader whole;
        whole.feed(c.bytes);
        ExpectCase(c, whole, "whole");

        TerminalAnswerReader bytewise;
        for (char b : c.bytes) bytewise.feed(std::string_view(&b, 1));
        ExpectCase(c, bytewise, "a byte at a time");

        // Both pieces hold at least one byte. Rows of 200 bytes or more are not cut: the one with
        // 10000 q would take over 10000 readers of as many bytes each. Each cut needs a new
        // reader, since state and answers stay from one feed to the next.
        for (std::size_t cut = 1; cut < c.bytes.size() && c.bytes.size() < 200; ++cut) {
            TerminalAnswerReader two;
            two.feed(std::string_view(c.bytes).substr(0, cut));
            two.feed(std::string_view(c.bytes).substr(cut));
            ExpectCase(c, two, "cut after byte " + std::to_string(cut));
        }
    }
}

TEST(TerminalAnswers, TheAttributesAreAskedLastAndKittyAnswersTheQuestionsOwnPicture) {
    const std::string q = terminalQuestions();
    // With a shorter string q.size() - 3 would wrap and substr would throw.
    ASSERT_GE(q.size(), 3u);
    EXPECT_EQ(q.substr(q.size() - 3), E + "[c");
    EXPECT_NE(q.find(E + "[14t"), std::string::npos);
    // The kitty query asks about a picture (a=q) and carries its number; a
    // terminal answers with that number.
    const std::size_t g = q.find(E + "_G");
    ASSERT_NE(g, std::string::npos);
    // The keys run from after ESC _G up to the semicolon: with g at 0 and the semicolon at 30, 27
    // characters.
    const std::string keys = q.substr(g + 3, q.find(';', g) - g - 3);
    EXPECT_NE(keys.find("a=q"), std::string::npos) << keys;
    const std::size_t id = keys.find("i=");
    ASSERT_NE(id, std::string::npos) << keys;
    // If i= were the last key, find would give npos and substr would cut the huge length to the
    // end of keys. Taking the number from the query keeps this test valid when kQueryId changes.
    const std::string number = keys.substr(id + 2, keys.find(',', id) - id - 2);
    EXPECT_LT(g, q.find(E + "[c"));

    TerminalAnswerReader r;
    r.feed(E + "_Gi=" + number + ";OK" + ST + E + "[?62c");
    EXPECT_TRUE(r.answers().kitty);
    EXPECT_TRUE(r.complete());
}

}  // namespace
}  // namespace platform
