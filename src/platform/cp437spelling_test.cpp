// What a character that code page 437 lacks becomes when it is typed or
// imported.
#include "platform/cp437spelling.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"

namespace {

// Each entry pairs a character with the bytes it must become. The last group has a byte of its own
// from 20h up, which typedInCp437 takes before it looks for a spelling. ß and β both expect E1h,
// since the code page has one character for the two.
TEST(Cp437Spelling, AGermanOfficeWritesTheSignsItLacks) {
    struct Case {
        char32_t u;
        const char* typed;
    } cases[] = {
        {U'€', "EUR"},
        {U'„', "\""},
        {U'“', "\""},
        {U'”', "\""},
        {U'‚', "'"},
        {U'‘', "'"},
        {U'’', "'"},
        {U'–', "-"},
        {U'—', "-"},
        {U'…', "..."},
        {U'‰', "o/oo"},
        {U'ẞ', "SS"},
        {U'´', "'"},
        {U'Œ', "OE"},
        {U'ő', "\x94"},
        {U'Ű', "\x9A"},
        {U'ř', "r"},
        {U'Ł', "L"},
        {U'È', "E"},
        {U'ã', "a"},
        {0x202F, " "},
        {U'−', "-"},
        // What the code page has stays itself.
        {U'ä', "\x84"},
        {U'ß', "\xE1"},
        {U'é', "\x82"},
        {U'½', "\xAB"},
        {0x00A0, "\xFF"},
        {U'⌂', "\x7F"},
        {U'β', "\xE1"},
    };
    for (const Case& c : cases) {
        std::string bytes;
        // The cast makes a failure report print the code point as a number.
        EXPECT_TRUE(platform::typedInCp437(c.u, bytes)) << static_cast<uint32_t>(c.u);
        EXPECT_EQ(bytes, c.typed) << static_cast<uint32_t>(c.u);
    }
}

// Two ways to be refused: a glyph such as ☺ or § has a place below 20h only, and a letter of
// another script, a combining mark or the soft hyphen has no entry in the spelling tables.
TEST(Cp437Spelling, ControlGlyphsOtherScriptsAndEmojiHaveNone) {
    for (char32_t u : {U'☺', U'♪', U'§', U'¶', U'•', U'中', U'Ж', char32_t(0x1F600), char32_t(0x0308), char32_t(0x00AD),
                       char32_t(0x0007), char32_t(0x001B)}) {
        // Starts non-empty to prove that a refusal clears what the caller had in the string.
        std::string bytes = "x";
        EXPECT_FALSE(platform::typedInCp437(u, bytes)) << static_cast<uint32_t>(u);
        EXPECT_EQ(bytes, "");
    }
}

TEST(Cp437Spelling, EverySpellingIsOfTypeableCharactersForACharacterTheCodePageLacks) {
    int spelled = 0;
    for (char32_t u = 0x80; u < 0x30000; ++u) {
        std::string_view s = platform::germanSpelling(u);
        if (s.empty()) continue;
        ++spelled;
        // Mirrors the test for 20h in typedInCp437: a spelling for a character with a higher byte
        // of its own would never be reached.
        EXPECT_LT(platform::cp437FromUnicode(u), 0x20) << static_cast<uint32_t>(u);
        // Plain char may be signed, and then a byte such as 99h would compare as negative without
        // the cast.
        for (char c : s) EXPECT_GE(static_cast<uint8_t>(c), 0x20) << static_cast<uint32_t>(u);
    }
    // Keeps the loop from passing with nothing found; the 128 entries of Latin Extended-A alone
    // exceed the limit.
    EXPECT_GT(spelled, 100);
}

}  // namespace
