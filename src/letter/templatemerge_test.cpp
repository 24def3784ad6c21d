/*
 * Runs the template merge on small templates written into a test folder and compares what comes
 * out, line by line or byte by byte. A typical test changes the letter or the configuration that
 * SetUp filled, writes a template, then merges into memory, where the text and the printer share
 * one sink. The outcome of the last merge stays in result, while toldOfLogo counts on through the
 * whole test. The write-error test passes these helpers by with a sink of its own, and the last
 * two tests read the shipped templates instead of made-up ones.
 */
#include "letter/templatemerge.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "config/configfile.h"
#include "platform/bytesink.h"
#include "platform/files.h"
#include "print/printer.h"
#include "tuitest.h"
#include "util/dates.h"

namespace {

// Takes limit bytes, then fails every write as a full disk.
class FullDisk final : public platform::ByteSink {
public:
    explicit FullDisk(std::size_t limit) : limit_(limit) {}
    platform::Status write(std::string_view bytes) override {
        // A write is taken whole or refused whole; one that ends exactly at the limit is still
        // taken.
        if (taken_ + bytes.size() > limit_) return platform::Status::error(platform::kDiskFull, "OUT.TXT");
        taken_ += bytes.size();
        return platform::Status::ok();
    }

private:
    std::size_t limit_, taken_ = 0;
};

// Cuts text at each CR LF. Empty text gives no lines and a lone CR LF gives one empty line, so a
// template that wrote nothing can be told from one that wrote a blank line.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            // The mark makes a last line without its CR LF differ from the expected text instead
            // of passing as a complete line.
            lines.push_back(text.substr(at) + "<no line end>");
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

// Binary mode keeps the CR LF pairs that SplitLines looks for. A file that cannot be opened gives
// an empty string, which the caller has to check.
std::string ReadSourceFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

// Holds one letter, one configuration and one pair of folders, which the tests change in place
// before they merge. Changes last until the end of the test, so a second merge in the same test
// still sees those of the first.
class MergeTest : public TuiTest {
protected:
    void SetUp() override {
        // Has to run first, since the next line already reads dir.
        TuiTest::SetUp();
        folders = {dir->path(), ""};
        config = DefaultConfigRecord();
        // With no margin and no top lines the expected texts are the bare template lines; tests
        // about either one set it themselves.
        config.LeftMargin = 0;
        config.TopLines = 0;
        // Mode 1 leaves block characters as they are.
        config.BlockCharMode = 1;
        config.SenderCompany = "Muster GmbH";
        config.SenderName = "Erika Muster";
        config.SenderStreet = "Hauptstr. 1";
        config.SenderCity = "12345 Musterstadt";
        config.SenderPhone = "030 123456";
        config.SenderFax = "030 123457";
        letter = LetterRecord{};
        // Comes out as " 5.03.1994": ten characters, with a blank before the one-digit day and a
        // zero before the month.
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
    // Ends each line with CR LF and writes the file for that kind. Tests that loop over cases call
    // it again for the same kind to replace the template before the next merge.
    void Template(int kind, const std::vector<std::string>& lines) {
        std::string bytes;
        for (const std::string& l : lines) bytes += l + "\r\n";
        dir->write("ZETT" + std::to_string(kind) + ".TXT", bytes);
    }

    // Merges the letter, for the fax file or for a printer whose bytes are
    // kept, and returns what was written.
    std::string MergeBytes(bool toFax = false) {
        platform::MemorySink out;
        TextChannel text(out);
        LetterPrinter printer;
        // The printer writes into the same sink as the text channel, so the bytes of a logo appear
        // in the result at the point where they were sent.
        printer.openOn(config, out);
        result = MergeTemplate(letter, config, folders, text, toFax ? nullptr : &printer, [this] { ++toldOfLogo; });
        // A merge that is meant to fail on writing cannot go through here; it has to call
        // MergeTemplate itself.
        EXPECT_TRUE(result.written.isOk());
        // logosInFax belongs to this one merge but toldOfLogo is never set back, so the two agree
        // only as long as no earlier merge of the test has met a logo in a fax.
        EXPECT_EQ(result.logosInFax, toldOfLogo);
        return out.bytes();
    }
    std::vector<std::string> Merge(bool toFax = false) { return SplitLines(MergeBytes(toFax)); }

    ConfigRecordLayout config{};
    ProgramFolders folders;
    LetterRecord letter{};
    MergeResult result;
    // Calls of the logoInFax callback since the test began.
    int toldOfLogo = 0;
};

// A placeholder takes its name plus two columns: #EMPFAENGER# is 12 wide, so the 11 characters of
// "Meier & Co." leave one blank. A longer value covers what follows: "Erika Muster" is 12 long in
// the 9 columns of #ABSNAME# and so reaches column 12, the first "#" of #ABSORT#. What is left of
// that placeholder is plain text with a lone "#", which turns blank.
TEST_F(MergeTest, PlaceholdersAreReplacedColumnTrue) {
    struct Case {
        const char* what;
        std::string line;
        std::string expected;
        // Cases that don't name a recipient fall back to the fixture's usual one; the others put
        // "#" or a longer name into the value.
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

// SubstituteAt does nothing for an empty value, so the blanks come from clearing the placeholder
// itself. #ZHD# leaves 5 of them and #ABSFAX# leaves 8, and the text behind stays in its column.
TEST_F(MergeTest, EmptyFieldsLeaveTheirColumnsBlank) {
    letter.attention.clear();
    config.SenderFax.clear();
    Template(1, {"z. Hd. #ZHD#.", "Fax #ABSFAX#!"});
    EXPECT_EQ(Merge(), (std::vector<std::string>{"z. Hd.      .", "Fax         !"}));
}

TEST_F(MergeTest, LinesHoldAtMost255Characters) {
    // The second line puts the value at column 250, where 6 of its 17 characters fit; the third
    // puts it at column 239, where it ends exactly in column 255.
    Template(1, {std::string(300, 'a'), std::string(249, 'x') + "#ORT#", std::string(238, 'y') + "#ORT#"});
    auto out = Merge();
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], std::string(255, 'a'));
    EXPECT_EQ(out[1], std::string(249, 'x') + "54321 ") << "the value is cut at column 255";
    EXPECT_EQ(out[2], std::string(238, 'y') + "54321 Beispielort");
}

// Columns count from 1, so column 2 of "abcdef" is the "b". Writing at column 5 of "ab" first
// fills columns 3 and 4 with blanks, while an empty value does not even lengthen the line. At
// column 254 two characters still fit.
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

// The third slot is the last one with text, so three lines come out, and the empty second slot
// still gets its own. #ZEILE# is 7 wide, which leaves 2 blanks behind "Erste".
TEST_F(MergeTest, ZeileWritesOneLineForEachTextLineUpToTheLastFilled) {
    letter.lines[0] = "Erste";
    letter.lines[2] = "Dritte";
    letter.lines[4] = " \t ";  // blank only: counts as empty
    Template(1, {"Vorher", "> #ZEILE#", "Nachher"});
    // The empty slot's line: ">" and 8 blanks, written out (GCC 12 misreads
    // a literal joined to a temporary here, -Wrestrict).
    EXPECT_EQ(Merge(), (std::vector<std::string>{"Vorher", "> Erste  ", ">        ", "> Dritte ", "Nachher"}));
}

// Placeholders are worked off from left to right, and #ZEILE# ends the work on its line. #SEITEN#
// before it is therefore already filled in on both output lines, while #ORT# behind it stays as
// written. From #ZEILE# to #ORT# there are 7 + 14 = 21 columns: "Eins" leaves 17 of them blank,
// "Preis #ORT#" leaves 10.
TEST_F(MergeTest, ZeileTakesTheLineAsItStandsAtThatPoint) {
    letter.lines[0] = "Eins";
    letter.lines[1] = "Preis #ORT#";  // text is written as it is
    Template(1, {"#SEITEN# #ZEILE#" + Blanks(14) + "#ORT#"});
    // "3" and 8 blanks written out: GCC 12 misreads a literal joined to a
    // temporary here (-Wrestrict).
    EXPECT_EQ(Merge(), (std::vector<std::string>{"3        Eins" + Blanks(17) + "#ORT#",
                                                 "3        Preis #ORT#" + Blanks(10) + "#ORT#"}));
}

TEST_F(MergeTest, ZeileCoversSlotSeventyButNotTheSpareSlot) {
    // Index 69 is slot 70. The 69 empty slots before it count as lines too, since a filled one
    // follows.
    letter.lines[69] = "Ende";
    Template(1, {"#ZEILE#"});
    auto out = Merge();
    ASSERT_EQ(out.size(), 70u);
    EXPECT_EQ(out[0], Blanks(7));
    EXPECT_EQ(out[69], "Ende   ");

    // Slot 70 has to be empty again, or its text would still bring out 70 lines. With text only in
    // slot 71 the letter counts as having none.
    letter.lines[69].clear();
    letter.lines[70] = "Nie gedruckt";
    Template(1, {"A", "#ZEILE#", "B"});
    EXPECT_EQ(Merge(), (std::vector<std::string>{"A", "B"}));
}

// The margin may be written only once it is clear that the line has something to print. Written
// too early, it would stand before the next line's own margin and "Gruss" would start after six
// blanks.
TEST_F(MergeTest, LetterWithoutTextLeavesTheZeileLineOutWithoutItsMargin) {
    config.LeftMargin = 3;
    Template(1, {"Text:", "  #ZEILE#", "Gruss"});
    EXPECT_EQ(MergeBytes(), "   Text:\r\n   Gruss\r\n");
}

// An empty template line still gets its 5 blanks, and the empty text line becomes 5 + 7 = 12
// blanks. The two top lines come before the template and stay empty.
TEST_F(MergeTest, LeftMarginGoesBeforeEveryLineTopLinesGetNone) {
    config.LeftMargin = 5;
    config.TopLines = 2;
    letter.lines[0] = "Erste";
    letter.lines[2] = "Dritte";
    Template(1, {"#EMPFAENGER#", "#ZEILE#", "", "Ende"});
    EXPECT_EQ(Merge(), (std::vector<std::string>{"", "", "     Meier & Co. ", "     Erste  ", Blanks(12),
                                                 "     Dritte ", Blanks(5), "     Ende"}));
}

TEST_F(MergeTest, TopLinesAreLeftOutForKindSix) {
    config.TopLines = 3;
    letter.kind = 6;
    Template(6, {"Brief"});
    EXPECT_EQ(Merge(), std::vector<std::string>{"Brief"});
    // The same setting of three top lines works again for another kind, so it is the kind that
    // leaves them out.
    letter.kind = 2;
    Template(2, {"Kurz"});
    EXPECT_EQ(Merge(), (std::vector<std::string>{"", "", "", "Kurz"}));
}

// In mode 2, B1 becomes DE, and DB, DC and DF become blanks; the other block characters stay.
// Modes 0 and 3 act like mode 1.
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
        config.BlockCharMode = c.mode;
        Template(1, {blocks});
        EXPECT_EQ(Merge(), std::vector<std::string>{c.expected}) << int(c.mode);
    }
}

// The template line is adapted before the values go in. In the other order the DB of the recipient
// and of the text would turn into blanks. Only the B1 that stands in the template itself changes,
// to DE.
TEST_F(MergeTest, BlockCharModeLeavesValuesAlone) {
    config.BlockCharMode = 2;
    letter.recipient = "\xDB\xB1";
    letter.lines[0] = "\xDB\xDB";
    Template(1, {"\xB1#EMPFAENGER#", "#ZEILE#"});
    EXPECT_EQ(Merge(), (std::vector<std::string>{"\xDE\xDB\xB1" + Blanks(10), "\xDB\xDB" + Blanks(5)}));
}

// Both templates are there, so a merge that ignored the kind would print "eins".
TEST_F(MergeTest, TemplateOfTheLettersKindIsUsed) {
    Template(1, {"eins"});
    Template(4, {"vier"});
    letter.kind = 4;
    EXPECT_EQ(Merge(), std::vector<std::string>{"vier"});
}

// The top lines are written even though no template line follows them. The missing file is
// reported only through templateRead, and the merge itself still counts as written.
TEST_F(MergeTest, MissingTemplateGivesNoLinesAndNoMessage) {
    config.TopLines = 2;
    letter.kind = 3;
    EXPECT_EQ(MergeBytes(), "\r\n\r\n");
    EXPECT_EQ(result.templateRead.code(), 2);
    EXPECT_TRUE(machine->scriptEmpty());
}

// Kind 1 lies only in the share folder, kind 2 in both and kind 3 in neither. When both folders
// fail, the status names the path in the program folder.
TEST_F(MergeTest, TemplatesOfTheProgramFolderElseOfTheShareFolder) {
    const std::string share = dir->path() + "share/";
    std::filesystem::create_directory(share);
    folders.share = share;
    dir->write("share/ZETT1.TXT", "geteilt\r\n");
    dir->write("share/ZETT2.TXT", "geteilt\r\n");
    Template(2, {"eigene"});
    EXPECT_EQ(Merge(), std::vector<std::string>{"geteilt"});
    letter.kind = 2;
    EXPECT_EQ(Merge(), std::vector<std::string>{"eigene"});
    letter.kind = 3;
    EXPECT_EQ(Merge(), std::vector<std::string>{});
    EXPECT_EQ(result.templateRead.code(), 2);
    EXPECT_EQ(result.templateRead.file(), dir->path() + "ZETT3.TXT");
}

// A bare #LOGO# without arguments is told as well, which makes three with the one on the second
// line. The columns turn blank as for other placeholders: 24 for the first, 6 for the bare one and
// 16 for the last.
TEST_F(MergeTest, LogoInAFaxIsToldOncePerPlaceholder) {
    Template(1, {"A#LOGO/C:\\LOGO.PCX/50/60#B#LOGO#C", "#LOGO/x.pcx/1/1#"});
    auto out = Merge(true);
    EXPECT_EQ(out, (std::vector<std::string>{"A" + Blanks(24) + "B" + Blanks(6) + "C", Blanks(16)}));
    EXPECT_EQ(toldOfLogo, 3);
    EXPECT_TRUE(result.logos.empty());
    EXPECT_TRUE(machine->scriptEmpty());
}

// Without graphics the logo leaves no bytes, but its 24 columns still turn blank; with the blank
// behind it and the margin of 2 that makes 27 before the town.
TEST_F(MergeTest, LogoOnThePrinterAtItsPlaceInTheLine) {
    config.LeftMargin = 2;
    Template(1, {"#LOGO/C:\\LOGO.PCX/50/60# #ORT#"});
    // No key in the script: a box would end the test.
    EXPECT_EQ(Merge(false), std::vector<std::string>{Blanks(2 + 25) + "54321 Beispielort"});
    ASSERT_EQ(result.logos.size(), 1u);
    EXPECT_EQ(result.logos[0].end, LogoResult::End::NoGraphics);
    EXPECT_EQ(toldOfLogo, 0);

    // The logo's bytes after the line's margin, before its text.
    config.GraphicsMode = 1;
    config.LeftMargin = 1;
    Template(1, {"#LOGO/keines.pcx/50/60#x"});
    const std::string setup = "\x1B*t300R\x1B*r0A\x1B&l1E";
    // The setup bytes go out although the logo file turns out to be missing, and the text of the
    // line follows them with 23 blanks for the placeholder.
    EXPECT_EQ(MergeBytes(), " " + setup + Blanks(23) + "x\r\n");
    ASSERT_EQ(result.logos.size(), 1u);
    EXPECT_EQ(result.logos[0].end, LogoResult::End::Unreadable);
    EXPECT_EQ(result.logos[0].status.code(), 2);
}

// The file name needs a slash behind it to count, so "LOGO/a.pcx" gives none. With one number it
// is the y value and x stays 0. The character after LOGO is skipped whatever it is, "$10" reads as
// hexadecimal 16, and 70000 does not fit 16 bits and gives 0. A blank before or behind the digits
// also makes the number 0.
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
    // The disk is full long before the LOGO line; a merge that went on would
    // tell of the logo in the fax.
    std::vector<std::string> lines(100, std::string(200, 'x'));
    lines.push_back("#LOGO/a.pcx/1/1#");
    Template(1, lines);
    // The 100 lines come to 20200 bytes with their line ends, nearly five times what this sink
    // takes.
    FullDisk out(4096);
    TextChannel text(out);
    result = MergeTemplate(letter, config, folders, text, nullptr, [this] { ++toldOfLogo; });
    EXPECT_EQ(result.written.code(), platform::kDiskFull);
    EXPECT_EQ(text.status().code(), platform::kDiskFull);
    // A failed write is kept apart from the reading of the template, which went well up to that
    // point.
    EXPECT_TRUE(result.templateRead.isOk());
    EXPECT_EQ(toldOfLogo, 0);
}

TEST_F(MergeTest, ShippedTemplatesLeaveNoPlaceholderBehind) {
    config.LeftMargin = 5;
    // Finding the fifth line in the output shows that the template's #ZEILE# was repeated down to
    // the last text line.
    for (int i = 0; i < 5; ++i) letter.lines[i] = "Textzeile " + std::to_string(i + 1);
    for (int kind = 1; kind <= 6; ++kind) {
        std::string name = "ZETT" + std::to_string(kind) + ".TXT";
        std::string source = ReadSourceFile(std::string(ZETT_DATA_DIR) + "/" + name);
        // A file that could not be read would otherwise pass the width check below without a
        // single line being looked at.
        ASSERT_FALSE(source.empty()) << name;
        // 75 characters and the margin of 5 make 80 columns.
        for (const std::string& l : SplitLines(source)) EXPECT_LE(l.size(), 75u) << name << ": " << l;
        dir->write(name, source);
        letter.kind = static_cast<uint8_t>(kind);
        // Merged as a fax, so that a logo in a shipped template would be counted.
        std::string out = MergeBytes(true);
        EXPECT_EQ(toldOfLogo, 0) << name;
        EXPECT_EQ(out.find('#'), std::string::npos) << name;
        EXPECT_NE(out.find("Textzeile 5"), std::string::npos) << name;
        EXPECT_NE(out.find("Meier & Co."), std::string::npos) << name;
        EXPECT_NE(out.find(" 5.03.1994"), std::string::npos) << name;
    }
}

// The six templates are searched as one text: a placeholder has to occur in at least one of them,
// not in each.
TEST_F(MergeTest, ShippedTemplatesUseEveryPlaceholder) {
    std::string all;
    for (int kind = 1; kind <= 6; ++kind)
        all += ReadSourceFile(std::string(ZETT_DATA_DIR) + "/ZETT" + std::to_string(kind) + ".TXT");
    for (const char* name : {"ABSFIRMA", "ABSNAME", "ABSSTRASSE", "ABSORT", "ABSTELEFON", "ABSFAX", "EMPFAENGER", "ZHD",
                             "STRASSE", "ORT", "TELEFAX", "TELEFON", "SEITEN", "DATUM", "ZEILE"})
        EXPECT_NE(all.find(std::string("#") + name + "#"), std::string::npos) << name;
    // Searched without "#", so that a logo with arguments would be found too.
    EXPECT_EQ(all.find("LOGO"), std::string::npos);
}
