/*
 * Checks the slot operations with tables of cases: each gives the slots before, one call, the
 * slots after and the returned number. RunCases fills a fresh set of slots, makes the call and
 * compares all 71 slots, so text that strays into a slot not named fails the case. Functions
 * without a return value are wrapped to give 0, which is also the default result.
 */
#include "letter/textlines.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace {

// Slot number -> text; slots not named are empty.
using Slots = std::map<int, std::string>;

// Fills a text with blanks to the full 70 columns and leaves a longer one alone. Padding matters
// because some operations trim their lines first, while WrapFullLine counts the blanks as used
// room.
std::string Pad(std::string s) { return s.append(s.size() < 70 ? 70 - s.size() : 0, ' '); }
std::string Repeat(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

Slots Read(const TextSlots& lines) {
    Slots r;
    // Goes up to slot 71, so that a change to the spare slot shows. A slot holding just blanks has
    // a length and is listed; it is not the same as an empty one.
    for (int n = 1; n <= kLetterLines; ++n)
        if (lines[n - 1].len) r[n] = lines[n - 1].str();
    return r;
}

struct Case {
    const char* what;
    Slots before;
    std::function<int(TextSlots&)> op;
    Slots after;
    int result = 0;
};

// Runs each case on slots holding its before texts.
void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // Starts each case with empty slots, so nothing carries over from the case before.
        TextSlots lines{};
        for (const auto& [n, text] : c.before) lines[n - 1] = text;
        int result = c.op(lines);
        EXPECT_EQ(Read(lines), c.after) << c.what;
        EXPECT_EQ(result, c.result) << c.what;
    }
}

// 12 times "aaaa " is 60 characters; cutting the last blank leaves 59. One more blank then falls
// into column 60, and a word of ten letters fills the line to column 70.
const std::string k59 = Repeat("aaaa ", 12).substr(0, 59);  // words, no trailing blank

}  // namespace

// Shifting down behind slot 2 leaves "c" in slot 3 as well as in slot 4, since the caller is the
// one to replace slot 3. Behind slot 69 there is nothing left to move, so "z" survives there,
// while the first case loses it.
TEST(TextLines, ShiftingSlots) {
    RunCases({
        {"shift down keeps the slot behind and loses slot 70",
         {{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}, {69, "y"}, {70, "z"}},
         [](TextSlots& l) { return ShiftDown(l, 2), 0; },
         {{1, "a"}, {2, "b"}, {3, "c"}, {4, "c"}, {5, "d"}, {70, "y"}}},
        {"shift down behind slot 69 changes nothing",
         {{69, "y"}, {70, "z"}},
         [](TextSlots& l) { return ShiftDown(l, 69), 0; },
         {{69, "y"}, {70, "z"}}},
        {"shift up empties slot 70 whatever slot 71 holds",
         {{1, "a"}, {2, "b"}, {3, "c"}, {70, "z"}, {71, "x"}},
         [](TextSlots& l) { return ShiftUp(l, 2), 0; },
         {{1, "a"}, {2, "c"}, {69, "z"}, {71, "x"}}},
    });
}

// In the case that goes on after a break, 59 + 1 + 21 = 81 characters are too many. The break
// falls at column 60, and the 21 left over then take in "dd" from the next slot. Lines are trimmed
// before they are joined, so padding and indents vanish, but a line that is not joined keeps its
// padding.
TEST(TextLines, ReflowParagraph) {
    RunCases({
        {"short lines join up to the next empty line",
         {{1, Pad("Dies ist")}, {2, Pad("  ein kurzer")}, {3, "Absatz."}, {5, "Neuer Absatz"}, {6, "weiter"}},
         [](TextSlots& l) { return ReflowParagraph(l, 1), 0; },
         {{1, "Dies ist ein kurzer Absatz."}, {3, "Neuer Absatz"}, {4, "weiter"}}},
        {"the paragraph starts at the given slot",
         {{1, "eins"}, {2, "zwei"}, {3, "drei"}},
         [](TextSlots& l) { return ReflowParagraph(l, 2), 0; },
         {{1, "eins"}, {2, "zwei drei"}}},
        {"a join over 70 characters breaks at its last blank and goes on",
         {{1, Pad(k59)}, {2, "bbbbbbbbbb cccccccccc"}, {3, "dd"}},
         [](TextSlots& l) { return ReflowParagraph(l, 1), 0; },
         {{1, k59 + " "}, {2, "bbbbbbbbbb cccccccccc dd"}}},
        {"without a blank in the first 70 columns the whole text moves down",
         {{1, std::string(70, 'x')}, {2, "yy"}},
         [](TextSlots& l) { return ReflowParagraph(l, 1), 0; },
         {{2, std::string(70, 'x') + " yy"}}},
        {"the last line is never joined with slot 71",
         {{70, "Ende"}, {71, "verborgen"}},
         [](TextSlots& l) { return ReflowParagraph(l, 70), 0; },
         {{70, "Ende"}, {71, "verborgen"}}},
        {"an empty next line ends it at once",
         {{1, Pad("eins")}, {3, "drei"}},
         [](TextSlots& l) { return ReflowParagraph(l, 1), 0; },
         {{1, Pad("eins")}, {3, "drei"}}},
    });
}

// The word "abcdef" has 6 characters: with "Rest" that makes 10 and fits, with a padded line it
// makes 76 and needs a slot of its own. In an empty next line a blank is still put behind the
// word. The blank must lie in columns 1 to 70, so one typed as the 71st character does not break
// the line.
TEST(TextLines, WrapFullLine) {
    const std::string full = Repeat("word ", 13) + "abcdef";  // 71 characters, last blank in column 65
    RunCases({
        {"the last word goes in front of a short next line",
         {{1, full}, {2, "Rest"}},
         [](TextSlots& l) { return WrapFullLine(l, 1); },
         {{1, Repeat("word ", 13)}, {2, "abcdef Rest"}},
         65},
        {"into an empty next line",
         {{1, full}},
         [](TextSlots& l) { return WrapFullLine(l, 1); },
         {{1, Repeat("word ", 13)}, {2, "abcdef "}},
         65},
        {"a padded next line has no room: a new line is inserted",
         {{1, full}, {2, Pad("naechste")}, {3, "dritte"}},
         [](TextSlots& l) { return WrapFullLine(l, 1); },
         {{1, Repeat("word ", 13)}, {2, "abcdef"}, {3, Pad("naechste")}, {4, "dritte"}},
         65},
        {"no blank: nothing moves",
         {{1, std::string(71, 'x')}, {2, "b"}},
         [](TextSlots& l) { return WrapFullLine(l, 1); },
         {{1, std::string(71, 'x')}, {2, "b"}}},
        {"a blank only in column 71 does not count",
         {{1, std::string(70, 'x') + " "}},
         [](TextSlots& l) { return WrapFullLine(l, 1); },
         {{1, std::string(70, 'x') + " "}}},
        {"nothing on the last slot", {{70, full}}, [](TextSlots& l) { return WrapFullLine(l, 70); }, {{70, full}}},
    });
}

// In the first case the blank is in column 65, so 65 characters stay and "Wort." gets its own
// slot, with the cursor behind it in column 6. In the second nothing moves, and the column is
// counted from "zwei" without its blanks: 4 + 1 = 5.
TEST(TextLines, BreakPastEnd) {
    const std::string typed = std::string(64, 'a') + " Wort.";  // 70 characters
    RunCases({
        {"the last word goes to a new next line",
         {{1, typed}, {2, Pad("zwei")}},
         [](TextSlots& l) { return BreakPastEnd(l, 1); },
         {{1, std::string(64, 'a') + " "}, {2, "Wort."}, {3, Pad("zwei")}},
         6},
        {"without a blank no line moves; the cursor goes behind the next line's text",
         {{1, std::string(70, 'a')}, {2, "  zwei  "}},
         [](TextSlots& l) { return BreakPastEnd(l, 1); },
         {{1, std::string(70, 'a')}, {2, "  zwei  "}},
         5},
    });
}

// Joining adds no blank, and blanks at the end of the upper line are dropped, hence "Erste
// Zeilezweite" with the cursor in column 12. In the long join 60 + 16 = 76 characters break behind
// "abc", yet the cursor stays at 61, where the two texts met. A split at column 7 keeps 6
// characters, and the padded rest of 64 moves down with its blanks.
TEST(TextLines, JoinAndSplit) {
    RunCases({
        {"backspace joins the line to the previous one",
         {{1, Pad("Erste Zeile ")}, {2, Pad("zweite")}, {3, "dritte"}},
         [](TextSlots& l) { return JoinWithPrevious(l, 2); },
         {{1, "Erste Zeilezweite"}, {2, "dritte"}},
         12},
        {"a join too long for one line is split at its last blank",
         {{1, Pad(k59 + "a")}, {2, Pad("bc defghijklmnop")}},
         [](TextSlots& l) { return JoinWithPrevious(l, 2); },
         {{1, k59 + "abc "}, {2, "defghijklmnop"}},
         61},
        {"too long and no blank: nothing changes",
         {{1, std::string(60, 'a')}, {2, std::string(20, 'b')}},
         [](TextSlots& l) { return JoinWithPrevious(l, 2); },
         {{1, std::string(60, 'a')}, {2, std::string(20, 'b')}},
         61},
        {"enter splits at the cursor",
         {{1, Pad("Hallo Welt")}, {2, "zwei"}},
         [](TextSlots& l) { return SplitLine(l, 1, 7), 0; },
         {{1, "Hallo "}, {2, Pad("Welt").substr(0, 64)}, {3, "zwei"}}},
        {"enter in column 1 moves the whole line down",
         {{1, "Hallo"}},
         [](TextSlots& l) { return SplitLine(l, 1, 1), 0; },
         {{2, "Hallo"}}},
    });
}
