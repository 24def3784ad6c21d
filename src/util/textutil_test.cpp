/*
 * Pins down the text and drive helpers by example, with code page 437 characters written as hex
 * escapes. The drive test changes the current drive through the platform layer and reads it back.
 */
#include "util/textutil.h"

#include <gtest/gtest.h>

TEST(TextUtil, TrimKeepsInnerAndTrimSpacesKeepsTabs) {
    EXPECT_EQ(Trim(" \t  \t "), "");
    // Only the outer blanks go; the tabs stop the trimming at both ends and shield the blanks
    // between them.
    EXPECT_EQ(TrimSpaces(" \t  \t "), "\t  \t");
    EXPECT_EQ(Trim("\x01 a b \x1F"), "a b");
    EXPECT_EQ(TrimRight("  a  \r"), "  a");
    EXPECT_EQ(TrimSpaces("  a\t "), "a\t");
}

TEST(TextUtil, UpperCaseUsesTheBuiltInTable) {
    // Sets the case map explicitly, so the result does not hang on what ran before.
    InitTextUtil();
    // straße: ß (E1h) lies above A5h and stays.
    EXPECT_EQ(UpperCase("stra\xE1"
                        "e"),
              "STRA\xE1"
              "E");
    EXPECT_EQ(UpperCase("\x84\x94\x81"), "\x8E\x99\x9A");  // äöü -> ÄÖÜ
    // Accented letters without a capital in the code page fall back to the plain letter, as é to
    // E.
    EXPECT_EQ(UpperCase("\x82\x85\xA4\x98"), "EA\xA5Y");   // é à ñ ÿ
    EXPECT_EQ(UpperChar('z'), 'Z');
    EXPECT_EQ(UpperChar('{'), '{');
    // A6h is the first code beyond the table.
    EXPECT_EQ(UpperChar('\xA6'), '\xA6');
}

TEST(TextUtil, DirectoryOfAndAddBackslash) {
    struct {
        const char* path;
        const char* dir;
    } cases[] = {
        {"C:\\ZETT\\PROG.EXE", "C:\\ZETT"},
        {"C:\\PROG.EXE", "C:\\"},
        {"C:PROG.EXE", "C:"},
        {"PROG.EXE", ""},
        {"\\PROG.EXE", "\\"},
        {"/home/buero/zett/zett", "/home/buero/zett"},
        {"/zett", "/"},
    };
    for (auto& c : cases) EXPECT_EQ(DirectoryOf(c.path), c.dir) << c.path;
    EXPECT_EQ(AddBackslash("C:"), "C:");
    EXPECT_EQ(AddBackslash("C:\\ZETT"), "C:\\ZETT\\");
    EXPECT_EQ(AddBackslash(""), "");
    EXPECT_EQ(AddBackslash("C:\\"), "C:\\");
    EXPECT_EQ(AddBackslash("/home/zett"), "/home/zett/");
    // The root already ends in a separator and must not get a second one.
    EXPECT_EQ(AddBackslash(DirectoryOf("/zett")), "/");
}

TEST(TextUtil, SelectDriveTakesLowerCase) {
    SelectDrive('c');
    EXPECT_EQ(CurrentDrive(), 'C');
    SelectDrive('\x7F');  // above z: ignored
    EXPECT_EQ(CurrentDrive(), 'C');
}
