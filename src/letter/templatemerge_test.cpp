#include "letter/templatemerge.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "config/configfile.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "print/printer.h"
#include "tuitest.h"
#include "util/dates.h"

using platform::screenRow;

namespace {

constexpr uint16_t kKeyX = 0x2D78;

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            lines.push_back(text.substr(at) + "<no line end>");
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

std::string ReadSourceFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

class MergeTest : public TuiTest {
protected:
    void SetUp() override {
        TuiTest::SetUp();
        ConfigRecord = DefaultConfigRecord();
        ConfigRecord.LeftMargin = 0;
        ConfigRecord.TopLines = 0;
        ConfigRecord.BlockCharMode = 1;
        ConfigRecord.SenderCompany = "Muster GmbH";
        ConfigRecord.SenderName = "Erika Muster";
        ConfigRecord.SenderStreet = "Hauptstr. 1";
        ConfigRecord.SenderCity = "12345 Musterstadt";
        ConfigRecord.SenderPhone = "030 123456";
        ConfigRecord.SenderFax = "030 123457";
        letter = LetterRecord{};
        letter.date.set(DayNumberOf(5, 3, 1994));
        letter.kind = 1;
        letter.recipient = "Meier & Co.";
        letter.attention = "Herrn Meier";
        letter.street = "Bahnhofstr. 5";
        letter.city = "54321 Beispielort";
        letter.pages = "3";
        letter.phone = "0221 98765";
        letter.fax = "0221 98766";
    }
    void TearDown() override {
        if (OutputFile.isOpen()) (void)OutputFile.close();
        OutputOpen = false;
        TuiTest::TearDown();
    }

    void Template(int kind, const std::vector<std::string>& lines) {
        std::string bytes;
        for (const std::string& l : lines) bytes += l + "\r\n";
        dir->write("ZETT" + std::to_string(kind) + ".TXT", bytes);
    }

    // Merges the letter into OUT.TXT and returns what was written.
    std::string MergeBytes(bool toFax = false) {
        OutputFile.assign(dir->file("OUT.TXT"));
        EXPECT_TRUE(OutputFile.rewrite().isOk());
        OutputOpen = true;
        merged = MergeTemplate(letter, toFax);
        EXPECT_TRUE(OutputFile.isOpen()) << "the merge leaves the channel open";
        EXPECT_TRUE(OutputFile.close().isOk());
        OutputOpen = false;
        return dir->read("OUT.TXT");
    }
    std::vector<std::string> Merge(bool toFax = false) { return SplitLines(MergeBytes(toFax)); }

    LetterRecord letter{};
    platform::Status merged;  // what the last MergeBytes returned
};

TEST_F(MergeTest, PlaceholdersAreReplacedColumnTrue) {
    struct Case {
        const char* what;
        std::string line;
        std::string expected;
        std::string recipient = "Meier & Co.";
    } cases[] = {
        {"shorter value leaves the placeholder's columns blank", "An: #EMPFAENGER# Ende", "An: Meier & Co.  Ende"},
        {"longer value overwrites what follows", "An: #EMPFAENGER# Ende", "An: M\x81ller & S\x94hne GmbH",
         "M\x81ller & S\x94hne GmbH"},
        {"placeholder at the end of a line lengthens it", "Ort:#ORT#", "Ort:54321 Beispielort"},
        {"a value can run over the next placeholder", "#ABSNAME#, #ABSORT#", "Erika MusterABSORT "},
        {"two on one line with room between", "#ABSFIRMA#  #ABSFAX#", "Muster GmbH 030 123457"},
        {"lower case matches nothing", "x#ort#y", "x     y"},
        {"unknown name becomes blanks", "a#FOO#b", "a     b"},
        {"a lone # becomes a blank", "Preis # 5", "Preis   5"},
        {"two adjacent # end the line's placeholders", "## #ORT#", "   #ORT#"},
        {"a longer value overwrites the point behind it", "z. Hd. #ZHD#.", "z. Hd. Herrn Meier"},
        {"a value holding # is a placeholder in the next pass", "#EMPFAENGER#", "54321 Beispielort", "#ORT#"},
        {"a value that brings itself back ends all the same", "#EMPFAENGER#", "#EMPFAENGER#", "#EMPFAENGER#"},
        {"date", "Datum: #DATUM#!", "Datum:  5.03.1994"},
        {"sender fields", "#ABSSTRASSE#|#ABSTELEFON#", "Hauptstr. 1 |030 123456  "},
        {"recipient fields", "#STRASSE#     |#TELEFON#  |#TELEFAX#  |#SEITEN#",
         "Bahnhofstr. 5 |0221 98765 |0221 98766 |3       "},
        {"text without placeholders", "Mit freundlichen Gr\x81\xE1\x65n", "Mit freundlichen Gr\x81\xE1\x65n"},
        {"blank line", "", ""},
    };
    for (const Case& c : cases) {
        letter.recipient = c.recipient;
        Template(1, {c.line});
        EXPECT_EQ(Merge(), std::vector<std::string>{c.expected}) << c.what;
    }
}

TEST_F(MergeTest, EmptyFieldsLeaveTheirColumnsBlank) {
    letter.attention.clear();
    ConfigRecord.SenderFax.clear();
    Template(1, {"z. Hd. #ZHD#.", "Fax #ABSFAX#!"});
    EXPECT_EQ(Merge(), (std::vector<std::string>{"z. Hd.      .", "Fax         !"}));
}

TEST_F(MergeTest, LinesHoldAtMost255Characters) {
    Template(1, {std::string(300, 'a'), std::string(249, 'x') + "#ORT#", std::string(238, 'y') + "#ORT#"});
    auto out = Merge();
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], std::string(255, 'a'));
    EXPECT_EQ(out[1], std::string(249, 'x') + "54321 ") << "the value is cut at column 255";
    EXPECT_EQ(out[2], std::string(238, 'y') + "54321 Beispielort");
}

TEST_F(MergeTest, SubstituteAtWritesFromTheColumn) {
    struct Case {
        std::string line, value;
        std::size_t column;
        std::string expected;
    } cases[] = {
        {"abcdef", "XY", 2, "aXYdef"},
        {"abc", "XYZ", 3, "abXYZ"},
        {"ab", "X", 5, "ab  X"},
        {"abc", "", 2, "abc"},
        {"", "", 9, ""},
        {"", "1234", 254, std::string(253, ' ') + "12"},
    };
    for (const Case& c : cases) {
        std::string line = c.line;
        SubstituteAt(line, c.value, c.column);
        EXPECT_EQ(line, c.expected) << c.line << " / " << c.value << " @ " << c.column;
    }
}

TEST_F(MergeTest, ZeileWritesOneLineForEachTextLineUpToTheLastFilled) {
    letter.lines[0] = "Erste";
    letter.lines[2] = "Dritte";
    letter.lines[4] = " \t ";  // blank only: counts as empty
    Template(1, {"Vorher", "> #ZEILE#", "Nachher"});
    EXPECT_EQ(Merge(), (std::vector<std::string>{"Vorher", "> Erste  ", ">" + Blanks(8), "> Dritte ", "Nachher"}));
}

TEST_F(MergeTest, ZeileTakesTheLineAsItStandsAtThatPoint) {
    letter.lines[0] = "Eins";
    letter.lines[1] = "Preis #ORT#";  // text is written as it is
    Template(1, {"#SEITEN# #ZEILE#" + Blanks(14) + "#ORT#"});
    EXPECT_EQ(Merge(), (std::vector<std::string>{"3" + Blanks(8) + "Eins" + Blanks(17) + "#ORT#",
                                                 "3" + Blanks(8) + "Preis #ORT#" + Blanks(10) + "#ORT#"}));
}

TEST_F(MergeTest, ZeileCoversSlotSeventyButNotTheSpareSlot) {
    letter.lines[69] = "Ende";
    Template(1, {"#ZEILE#"});
    auto out = Merge();
    ASSERT_EQ(out.size(), 70u);
    EXPECT_EQ(out[0], Blanks(7));
    EXPECT_EQ(out[69], "Ende   ");

    letter.lines[69].clear();
    letter.lines[70] = "Nie gedruckt";
    Template(1, {"A", "#ZEILE#", "B"});
    EXPECT_EQ(Merge(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(MergeTest, LetterWithoutTextLeavesTheZeileLineOutWithoutItsMargin) {
    ConfigRecord.LeftMargin = 3;
    Template(1, {"Text:", "  #ZEILE#", "Gruss"});
    EXPECT_EQ(MergeBytes(), "   Text:\r\n   Gruss\r\n");
}

TEST_F(MergeTest, LeftMarginGoesBeforeEveryLineTopLinesGetNone) {
    ConfigRecord.LeftMargin = 5;
    ConfigRecord.TopLines = 2;
    letter.lines[0] = "Erste";
    letter.lines[2] = "Dritte";
    Template(1, {"#EMPFAENGER#", "#ZEILE#", "", "Ende"});
    EXPECT_EQ(Merge(), (std::vector<std::string>{"", "", "     Meier & Co. ", "     Erste  ", Blanks(12),
                                                 "     Dritte ", Blanks(5), "     Ende"}));
}

TEST_F(MergeTest, TopLinesAreLeftOutForKindSix) {
    ConfigRecord.TopLines = 3;
    letter.kind = 6;
    Template(6, {"Brief"});
    EXPECT_EQ(Merge(), std::vector<std::string>{"Brief"});
    letter.kind = 2;
    Template(2, {"Kurz"});
    EXPECT_EQ(Merge(), (std::vector<std::string>{"", "", "", "Kurz"}));
}

TEST_F(MergeTest, BlockCharModeTwoReplacesBlockGraphics) {
    const std::string blocks = "\xB1\xB1|\xDB\xDC\xDF|\xB0\xB2\xDD\xDE";
    struct Case {
        uint8_t mode;
        std::string expected;
    } cases[] = {
        {1, blocks},
        {2, "\xDE\xDE|   |\xB0\xB2\xDD\xDE"},
        {0, blocks},
        {3, blocks},
    };
    for (const Case& c : cases) {
        ConfigRecord.BlockCharMode = c.mode;
        Template(1, {blocks});
        EXPECT_EQ(Merge(), std::vector<std::string>{c.expected}) << int(c.mode);
    }
}

TEST_F(MergeTest, BlockCharModeLeavesValuesAlone) {
    ConfigRecord.BlockCharMode = 2;
    letter.recipient = "\xDB\xB1";
    letter.lines[0] = "\xDB\xDB";
    Template(1, {"\xB1#EMPFAENGER#", "#ZEILE#"});
    EXPECT_EQ(Merge(), (std::vector<std::string>{"\xDE\xDB\xB1" + Blanks(10), "\xDB\xDB" + Blanks(5)}));
}

TEST_F(MergeTest, TemplateOfTheLettersKindIsUsed) {
    Template(1, {"eins"});
    Template(4, {"vier"});
    letter.kind = 4;
    EXPECT_EQ(Merge(), std::vector<std::string>{"vier"});
}

TEST_F(MergeTest, MissingTemplateGivesNoLinesAndNoMessage) {
    ConfigRecord.TopLines = 2;
    letter.kind = 3;
    EXPECT_EQ(MergeBytes(), "\r\n\r\n");
    EXPECT_EQ(merged.code(), 2) << "the template's error is returned";
    EXPECT_TRUE(machine->scriptEmpty());
}

TEST_F(MergeTest, LogoInAFaxShowsTheMessageOncePerPlaceholder) {
    Template(1, {"A#LOGO/C:\\LOGO.PCX/50/60#B#LOGO#C", "#LOGO/x.pcx/1/1#"});
    std::vector<std::string> seen;
    for (int i = 0; i < 3; ++i) {
        machine->action([&] { seen.push_back(screenRow(12)); });
        machine->key(kKeyX);
    }
    auto out = Merge(true);
    EXPECT_EQ(out, (std::vector<std::string>{"A" + Blanks(24) + "B" + Blanks(6) + "C", Blanks(16)}));
    ASSERT_EQ(seen.size(), 3u);
    for (const std::string& row : seen)
        EXPECT_NE(row.find("Grafikeinbindung nur beim Ausdruck m\x94glich!"), std::string::npos);
    EXPECT_TRUE(machine->scriptEmpty());
}

TEST_F(MergeTest, LogoOnThePrinterShowsNoMessage) {
    ConfigRecord.LeftMargin = 2;
    Template(1, {"#LOGO/C:\\LOGO.PCX/50/60# #ORT#"});
    // No key in the script: a box would end the test.
    EXPECT_EQ(Merge(false), std::vector<std::string>{Blanks(2 + 25) + "54321 Beispielort"});
}

TEST_F(MergeTest, LogoArgumentsAreReadFromThePlaceholderName) {
    struct Case {
        std::string name, file;
        int16_t x, y;
    } cases[] = {
        {"LOGO/C:\\LOGO.PCX/50/60", "C:\\LOGO.PCX", 50, 60},
        {"LOGO", "", 0, 0},
        {"LOGO/a.pcx", "", 0, 0},
        {"LOGO/a.pcx/70", "a.pcx", 0, 70},
        {"LOGOXa.pcx/x7/$10", "a.pcx", 0, 16},
        {"LOGO/a.pcx/-5/70000", "a.pcx", -5, 0},
        {"LOGO/a.pcx/0000000000000050/60", "a.pcx", 0, 60},  // the first number is cut to 12 characters
        {"LOGO/" + std::string(70, 'f') + "/50/-20", std::string(64, 'f'), 50, -20},
        {"LOGO/a.pcx/ 50/60 ", "a.pcx", 0, 0},
    };
    for (const Case& c : cases) {
        LogoArguments a = ReadLogoArguments(c.name);
        EXPECT_EQ(a.file, c.file) << c.name;
        EXPECT_EQ(a.xPercent, c.x) << c.name;
        EXPECT_EQ(a.yPercent, c.y) << c.name;
    }
}

TEST_F(MergeTest, WriteErrorEndsTheLetter) {
    // Enough text to overflow the channel's buffer long before the LOGO
    // line; a merge that went on would show the fax's error box and run the
    // input script dry.
    std::vector<std::string> lines(100, std::string(200, 'x'));
    lines.push_back("#LOGO/a.pcx/1/1#");
    Template(1, lines);
    OutputFile.assign("/dev/full");
    ASSERT_TRUE(OutputFile.rewrite().isOk());
    OutputOpen = true;
    EXPECT_EQ(MergeTemplate(letter, true).code(), platform::kDiskFull);
    EXPECT_TRUE(machine->scriptEmpty());
}

TEST_F(MergeTest, ShippedTemplatesLeaveNoPlaceholderBehind) {
    ConfigRecord.LeftMargin = 5;
    for (int i = 0; i < 5; ++i) letter.lines[i] = "Textzeile " + std::to_string(i + 1);
    for (int kind = 1; kind <= 6; ++kind) {
        std::string name = "ZETT" + std::to_string(kind) + ".TXT";
        std::string source = ReadSourceFile(std::string(ZETT_DATA_DIR) + "/" + name);
        ASSERT_FALSE(source.empty()) << name;
        for (const std::string& l : SplitLines(source)) EXPECT_LE(l.size(), 75u) << name << ": " << l;
        dir->write(name, source);
        letter.kind = static_cast<uint8_t>(kind);
        std::string out = MergeBytes(true);  // a LOGO placeholder would show a box and fail here
        EXPECT_EQ(out.find('#'), std::string::npos) << name;
        EXPECT_NE(out.find("Textzeile 5"), std::string::npos) << name;
        EXPECT_NE(out.find("Meier & Co."), std::string::npos) << name;
        EXPECT_NE(out.find(" 5.03.1994"), std::string::npos) << name;
    }
    EXPECT_TRUE(machine->scriptEmpty());
}

TEST_F(MergeTest, ShippedTemplatesUseEveryPlaceholder) {
    std::string all;
    for (int kind = 1; kind <= 6; ++kind)
        all += ReadSourceFile(std::string(ZETT_DATA_DIR) + "/ZETT" + std::to_string(kind) + ".TXT");
    for (const char* name : {"ABSFIRMA", "ABSNAME", "ABSSTRASSE", "ABSORT", "ABSTELEFON", "ABSFAX", "EMPFAENGER", "ZHD",
                             "STRASSE", "ORT", "TELEFAX", "TELEFON", "SEITEN", "DATUM", "ZEILE"})
        EXPECT_NE(all.find(std::string("#") + name + "#"), std::string::npos) << name;
    EXPECT_EQ(all.find("LOGO"), std::string::npos);
}
