/*
 * Runs zettutil inside the test process on small card files built by hand and compares exit codes,
 * output, messages and the bytes left in the folder. The fixture writes two cards into a temporary
 * program folder before a test. The tests then call Zettutil for commands that answer in text, or
 * ZettutilRaw where print and fax write to a file descriptor. Many expected texts are spelled out
 * in full, so a change of wording, spacing or order shows up here. Several tests damage or remove
 * files first and afterwards compare the folder with what they put there, because reading commands
 * must not write into it.
 */
#include "app/zettutil.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>

#include "app/version.h"
#include "config/configfile.h"
#include "testcards.h"
#include "util/dates.h"
#include "testenv.h"
#include "zettutilrun.h"

namespace {

using Outcome = ZettutilOutcome;

// zettutil with the raw bytes of print and fax caught in a file.
struct RawOutcome {
    // Is -1 when no temporary file could be made. The codes of RunZettUtil are 0 to 2, so the two
    // cannot be confused.
    int code;
    std::string raw, out, err;
};

// Hands RunZettUtil the descriptor of a temporary file and reads the bytes back through the FILE.
// Nothing is written through the FILE itself, so no buffered data can mix with what arrives by
// descriptor. At most 65536 bytes are read back; a test with longer output would see it cut.
RawOutcome ZettutilRaw(std::vector<std::string> args) {
    std::FILE* raw = std::tmpfile();
    if (!raw) return {-1, "", "", "no temporary file"};
    std::ostringstream out, err;
    int code = RunZettUtil(args, out, err, fileno(raw));
    std::string bytes(65536, '\0');
    // Writing by descriptor moved the offset that the FILE shares. Without the rewind, fread would
    // start behind the last byte and return nothing.
    std::rewind(raw);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), raw));
    std::fclose(raw);
    return {code, bytes, out.str(), err.str()};
}

// Holds names without contents, sorted by the set, so two listings compare equal whatever order
// the directory yields. An added or removed file shows; a rewritten one needs a comparison of its
// bytes.
std::set<std::string> Listing(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

// The two cards are chosen for contrast: mueller has umlauts, quotes, a backslash, a tab and
// trailing blanks, while schmidt leaves most fields empty and is of kind 6. ResetProgramState runs
// before and after a test, so state kept in the process does not carry over from one to the next.
class ZettutilTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        mueller.date = DayNumberOf(5, 3, 1994);
        mueller.recipient = "M\x81ller & S\x94hne";  // Müller & Söhne
        mueller.attention = "Frau \"Maier\"";
        // The literal is split because a hex escape takes in all hex digits that follow, and the e
        // of "Straße" would join it. The bytes are those of the DOS code page, where E1 is ß; list
        // and export are expected to give UTF-8.
        mueller.street =
            "Stra\xE1"
            "e 1, Hof";
        mueller.city = "K\x94ln";
        mueller.fax = "0221/1";
        mueller.phone = "0221/2";
        mueller.pages = "3";
        mueller.kind = 2;
        // Export drops the blanks after "Guten Tag," and the two blank lines at the end but keeps
        // the empty second line, so three lines remain. Print keeps the trailing blanks of the
        // first line.
        mueller.lines = {"Guten Tag,   ", "", "Back\\slash\ttab", "", "   "};
        schmidt.date = DayNumberOf(25, 12, 1999);
        schmidt.recipient = "Schmidt";
        schmidt.kind = 6;
        schmidt.lines = {"x"};
        // Schmidt is record 0, M\x81ller record 1; the index puts the earlier date first.
        dir.write("ZETT.KE3", HandRecord(schmidt) + HandRecord(mueller));
        // An entry pairs a record number with a date key. Positions count index entries, not
        // records, so letter 1 is record 1 and letter 2 is record 0; the tests would miss a mix-up
        // of the two if the orders agreed.
        dir.write("ZETT.KI3", HandIndex({{1, mueller.date}, {0, schmidt.date}}));
    }
    void TearDown() override { ResetProgramState(); }
    std::string folder() const { return dir.path(); }

    TempProgramDir dir;
    HandCard mueller, schmidt;
};

// The day is padded with a blank, not a zero, which keeps the date ten characters wide.
TEST_F(ZettutilTest, ListShowsPositionDateAndRecipientInIndexOrder) {
    Outcome r = Zettutil({"list", folder()});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "1  5.03.1994  M\u00fcller & S\u00f6hne\n2 25.12.1999  Schmidt\n");
    EXPECT_EQ(r.err, "");
}

// Quote, backslash and tab must come out escaped. Fields without text stay as empty strings, so
// both objects have the same keys.
TEST_F(ZettutilTest, ExportsJson) {
    Outcome r = Zettutil({"export", folder(), "--format", "json"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out,
              "[\n"
              "  {\"position\": 1, \"date\": \" 5.03.1994\", \"kind\": 2, \"recipient\": \"M\u00fcller & S\u00f6hne\", "
              "\"attention\": \"Frau \\\"Maier\\\"\", \"street\": \"Stra\u00dfe 1, Hof\", \"city\": \"K\u00f6ln\", "
              "\"fax\": \"0221/1\", \"phone\": \"0221/2\", \"pages\": \"3\", "
              "\"lines\": [\"Guten Tag,\", \"\", \"Back\\\\slash\\ttab\"]},\n"
              "  {\"position\": 2, \"date\": \"25.12.1999\", \"kind\": 6, \"recipient\": \"Schmidt\", "
              "\"attention\": \"\", \"street\": \"\", \"city\": \"\", \"fax\": \"\", \"phone\": \"\", \"pages\": \"\", "
              "\"lines\": [\"x\"]}\n"
              "]\n");
}

// Text is quoted with inner quotes doubled, while position and kind stay bare. The letter's lines
// share one field, joined by line feeds, so a single card can span several lines of output;
// backslash and tab go out as they are. The option is given here with an equals sign and before
// the folder, the other spelling and order that must work.
TEST_F(ZettutilTest, ExportsCsv) {
    Outcome r = Zettutil({"export", "--format=csv", folder()});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out,
              "position,date,kind,recipient,attention,street,city,fax,phone,pages,lines\n"
              "1,\" 5.03.1994\",2,\"M\u00fcller & S\u00f6hne\",\"Frau \"\"Maier\"\"\",\"Stra\u00dfe 1, Hof\","
              "\"K\u00f6ln\",\"0221/1\",\"0221/2\",\"3\",\"Guten Tag,\n\nBack\\slash\ttab\"\n"
              "2,\"25.12.1999\",6,\"Schmidt\",\"\",\"\",\"\",\"\",\"\",\"\",\"x\"\n");
}

TEST_F(ZettutilTest, CheckOfASoundCardFile) {
    Outcome r = Zettutil({"check", folder()});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "2 cards, 0 problems\n");
}

// The sizes follow from the pieces: 3 * 6113 + 4 = 18343 bytes of data and 5 * 8 + 3 = 43 bytes of
// index. The 11 problems are two for the sizes, one for card 1, three for card 2, two each for
// cards 3 and 4, and one for card 5.
TEST_F(ZettutilTest, CheckFindsEveryKindOfDamageAndWritesNothing) {
    std::string bad = HandRecord(schmidt);
    bad[4] = static_cast<char>(60);             // recipient length above 50
    bad[259 + 81 * 4] = static_cast<char>(90);  // line 5 length above 80
    bad[6010] = 0;                              // kind
    HandCard wrongDate = schmidt;
    wrongDate.date = -5;
    const std::string data = bad + HandRecord(mueller) + HandRecord(wrongDate) + "tail";
    // Cards 1 and 2 share a key, which counts as sorted. Key 10 then falls behind it and -5 falls
    // behind 10, giving two order problems, while 20 after -5 is in order. Card 4's key equals the
    // date in its record, so it is reported as no valid day number but not as differing.
    const std::string index = HandIndex({{1, schmidt.date}, {0, schmidt.date}, {9, 10}, {2, -5}, {-1, 20}}) + "xyz";
    dir.write("ZETT.KE3", data);
    dir.write("ZETT.KI3", index);
    Outcome r = Zettutil({"check", folder()});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out,
              "ZETT.KE3: 18343 bytes are not a whole number of 6113-byte records\n"
              "ZETT.KI3: 43 bytes are not a whole number of 8-byte entries\n"
              "card 1: date key 25.12.1999 differs from the card's date 05.03.1994\n"
              "card 2: kind 0 is outside 1 to 6\n"
              "card 2: recipient has length 60, above 50\n"
              "card 2: line 5 has length 90, above 80\n"
              "card 3: date key 11.01.1600 is earlier than that of card 2 (25.12.1999): the index is not sorted\n"
              "card 3: record 9 lies outside ZETT.KE3 (3 whole records)\n"
              "card 4: date key -5 is earlier than that of card 3 (11.01.1600): the index is not sorted\n"
              "card 4: date -5 is no valid day number\n"
              "card 5: record -1 lies outside ZETT.KE3 (3 whole records)\n"
              "5 cards, 11 problems\n");
    // list and export leave out what cannot be read and say so.
    Outcome list = Zettutil({"list", folder()});
    // Leaving cards out does not change the exit code; only check turns damage into 1. The
    // remaining cards keep their index positions, hence 4 follows 2.
    EXPECT_EQ(list.code, 0);
    // The cut recipient shows the bytes behind its text; a date that is no
    // day number shows as no date.
    EXPECT_EQ(list.out, "1  5.03.1994  M\u00fcller & S\u00f6hne\n2 25.12.1999  Schmidt" + std::string(43, '\0') +
                            "\n4   .  .      Schmidt\n");
    EXPECT_EQ(list.err,
              "zettutil: card 3: record 9 cannot be read, left out\n"
              "zettutil: card 5: record -1 cannot be read, left out\n");
    EXPECT_EQ(Zettutil({"export", folder(), "--format", "json"}).code, 0);
    EXPECT_EQ(dir.read("ZETT.KE3"), data);
    EXPECT_EQ(dir.read("ZETT.KI3"), index);
    // The exact set also rules out a helper file left beside the two.
    EXPECT_EQ(Listing(folder()), (std::set<std::string>{"ZETT.KE3", "ZETT.KI3"}));
}

// The rebuilt order goes by date, so record 1 of 1994 comes before record 0 of 1999. Both cards
// stay readable, yet check still counts the missing index as a problem and returns 1.
TEST_F(ZettutilTest, AMissingIndexIsShownAsTheProgramWouldRebuildIt) {
    std::filesystem::remove(dir.file("ZETT.KI3"));
    Outcome list = Zettutil({"list", folder()});
    EXPECT_EQ(list.code, 0);
    EXPECT_EQ(list.out, "1  5.03.1994  M\u00fcller & S\u00f6hne\n2 25.12.1999  Schmidt\n");
    Outcome check = Zettutil({"check", folder()});
    EXPECT_EQ(check.code, 1);
    EXPECT_EQ(check.out,
              "ZETT.KI3 is missing (zett rebuilds it from ZETT.KE3, with removed cards)\n2 cards, 1 problem\n");
    EXPECT_FALSE(dir.exists("ZETT.KI3"));
}

// With neither file present, check does not complain of a missing index: that problem needs a
// ZETT.KE3 beside it. JSON without cards is still a valid, empty array.
TEST_F(ZettutilTest, AFolderWithoutCardsIsEmptyAndStaysEmpty) {
    TempProgramDir empty;
    EXPECT_EQ(Zettutil({"list", empty.path()}).out, "");
    EXPECT_EQ(Zettutil({"export", empty.path(), "--format", "json"}).out, "[]\n");
    Outcome check = Zettutil({"check", empty.path()});
    EXPECT_EQ(check.code, 0);
    EXPECT_EQ(check.out, "0 cards, 0 problems\n");
    EXPECT_TRUE(Listing(empty.path()).empty());
}

TEST_F(ZettutilTest, UsageErrorsAndUnreadableFolders) {
    std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"export", folder()},
        {"export", folder(), "--format", "xml"},
        {"export", folder(), "--format"},
        {"list", folder(), folder()},
        {"list", folder(), "--format", "json"},
        {"check", "--verbose"},
        {"list", folder() + "does-not-exist"},
        {"list", dir.file("ZETT.KE3")},
        {"list", ""},
    };
    // A folder that may not be read (root may read anything).
    TempProgramDir locked;
    // Mode 0 takes away the right to read the folder. Root passes over the mode, so the case is
    // added for other users only.
    ASSERT_EQ(chmod(locked.path().c_str(), 0), 0);
    if (geteuid() != 0) cases.push_back({"check", locked.path()});
    for (const auto& args : cases) {
        Outcome r = Zettutil(args);
        std::string shown;
        for (const auto& a : args) shown += a + " ";
        EXPECT_EQ(r.code, 2) << shown;
        EXPECT_EQ(r.out, "") << shown;
        // The prefix at position 0 together with exactly one line feed means one complete message
        // line, with no usage text after it.
        EXPECT_EQ(r.err.rfind("zettutil: ", 0), 0u) << shown;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << shown << r.err;
    }
    // Gives the rights back before the folder object goes out of scope, so the folder can be
    // opened and removed again.
    chmod(locked.path().c_str(), 0755);
}

// A bare json is taken as a folder name, or as one too many, so the message has to point to the
// option that was left out.
TEST_F(ZettutilTest, AFormatGivenWithoutItsOptionIsNamed) {
    for (const auto& args : std::vector<std::vector<std::string>>{{"export", folder(), "json"}, {"export", "json"}}) {
        Outcome r = Zettutil(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("--format json"), std::string::npos) << r.err;
    }
    Outcome one = Zettutil({"check", folder()});
    // Eight bytes keep the first entry, which names record 1. Record 0 is then named by no card,
    // which check does not count as a problem, and the count switches to the singular "card".
    dir.write("ZETT.KI3", dir.read("ZETT.KI3").substr(0, 8));
    EXPECT_EQ(Zettutil({"check", folder()}).out, "1 card, 0 problems\n") << one.out;
}

TEST_F(ZettutilTest, OutputThatCannotBeWrittenIsAnError) {
    // A stream without a buffer starts in a failed state and drops whatever is written to it, so
    // the command has to look at the stream's state to notice.
    std::ostream broken(nullptr);
    std::ostringstream err;
    EXPECT_EQ(RunZettUtil({"export", folder(), "--format", "json"}, broken, err), 2);
    EXPECT_EQ(err.str(), "zettutil: the output cannot be written\n");
}

// The template line with #ZEILE# is repeated for the three lines of the letter. Values are padded
// to their placeholder's width: "Köln" gets one blank to fill the 5 columns of #ORT#, and the
// empty line becomes 7 blanks.
TEST_F(ZettutilTest, PrintAndFaxPutOutTheLetterWithTheDefaultSettings) {
    dir.write("ZETT2.TXT", "#EMPFAENGER#, #ORT#\r\n#ZEILE#\r\n");
    // Column-true: the 14-character recipient covers the ", " behind its
    // 12 placeholder columns.
    const std::string merged = "M\x81ller & S\x94hneK\x94ln \r\nGuten Tag,   \r\n       \r\nBack\\slash\ttab\r\n";
    const std::set<std::string> before = Listing(folder());
    // No ZETT.CFG: no InitString, five top lines, no margin, port LPT1.
    RawOutcome print = ZettutilRaw({"print", folder(), "1"});
    EXPECT_EQ(print.code, 0) << print.err;
    EXPECT_EQ(print.raw, "\r\n\r\n\r\n\r\n\r\n" + merged + "\f");
    EXPECT_EQ(print.out + print.err, "");

    // Fax puts out the same letter without the closing form feed. The fax command line goes to err
    // as information, so code 0 here comes with a message.
    RawOutcome fax = ZettutilRaw({"fax", folder(), "1"});
    EXPECT_EQ(fax.code, 0) << fax.err;
    EXPECT_EQ(fax.raw, "\r\n\r\n\r\n\r\n\r\n" + merged);
    EXPECT_EQ(fax.err, "BITFAX.BAT -FMLLERS.$$$ -P0221/1\n");
    EXPECT_EQ(fax.out, "");
    EXPECT_EQ(Listing(folder()), before) << "nothing is written into the folder";
}

// Letter 2 is the kind 6 card. "Schmidt" gets 5 blanks to fill the 12 columns of its placeholder.
// The logo file is not created, and the letter still goes out with code 0 and a note on err.
TEST_F(ZettutilTest, PrintOfALogoLetterWithoutAGraphicsPrinterSaysSo) {
    dir.write("ZETT6.TXT", "Logo #EMPFAENGER#\r\n");
    RawOutcome r = ZettutilRaw({"print", folder(), "2", "--logo", dir.file("logo.pcx"), "--scale", "50"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.raw, "Logo Schmidt     \r\n\f") << "kind 6: no top lines, no logo, no empty line";
    EXPECT_NE(r.err.find("without the logo"), std::string::npos) << r.err;
}

// Refusals must come before the first byte is put out, so raw and out both stay empty. With a
// single argument that argument is the letter number, which is why a lone folder is reported as no
// letter number. Numbers count from 1, so 0 is refused as well.
TEST_F(ZettutilTest, PrintAndFaxRefuseWhatTheyCannotPutOut) {
    ConfigRecordLayout toFile = DefaultConfigRecord();
    // A port name that is a file name would send the letter into a file. The last check of this
    // test makes sure that this file was not created.
    toFile.PortName = "DRUCK.TXT";
    const std::string toFileBytes(reinterpret_cast<const char*>(&toFile), sizeof toFile);
    struct Case {
        std::vector<std::string> args;
        std::string config;  // ZETT.CFG, none when empty
        const char* says;
    } cases[] = {
        {{"print", folder()}, "", "is no letter number"},
        {{"print"}, "", "needs the number of a letter"},
        {{"fax", folder(), "0"}, "", "is no letter number"},
        {{"print", folder(), "3"}, "", "there is no letter 3"},
        {{"print", folder(), "1x"}, "", "is no letter number"},
        {{"print", folder(), "1", "2"}, "", "more than a folder"},
        {{"fax", folder(), "1", "--logo", "x.pcx"}, "", "--logo belongs to print"},
        {{"print", folder(), "2", "--scale", "50"}, "", "--scale belongs to --logo"},
        {{"print", folder(), "2", "--logo", "x.pcx", "--scale", "7x"}, "", "--scale needs a whole number"},
        {{"print", folder(), "2", "--logo"}, "", "--logo needs a file name"},
        {{"print", folder(), "1", "--logo", "x.pcx"}, "", "--logo is for a letter of kind 6"},
        {{"print", folder(), "1"}, "short", "ZETT.CFG has the wrong size"},
        {{"print", folder(), "1"}, toFileBytes, "not to a printer port"},
        {{"list", folder(), "--logo", "x"}, "", "--logo belongs to print"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        // A configuration written for an earlier case would otherwise decide the outcome of the
        // cases after it.
        std::filesystem::remove(dir.file("ZETT.CFG"));
        if (!c.config.empty()) dir.write("ZETT.CFG", c.config);
        RawOutcome r = ZettutilRaw(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.raw + r.out, "");
        EXPECT_EQ(r.err.rfind("zettutil: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    EXPECT_FALSE(dir.exists("DRUCK.TXT"));
}

TEST_F(ZettutilTest, HelpExplainsTheCommands) {
    for (const auto& args : std::vector<std::vector<std::string>>{{"--help"}, {"list", "--help"}}) {
        Outcome r = Zettutil(args);
        EXPECT_EQ(r.code, 0);
        for (const char* word : {"list", "check", "export", "--format json|csv", "DIR", "print [DIR] N", "--logo FILE",
                                 "--scale P", "fax [DIR] N", "compact [DIR]"})
            EXPECT_NE(r.out.find(word), std::string::npos) << word;
    }
}

// Every command the help names is one zettutil knows, and every line of the
// command list fits 80 columns.
TEST_F(ZettutilTest, EveryCommandOfTheHelpIsKnown) {
    std::istringstream help(Zettutil({"--help"}).out);
    int commands = 0;
    bool inList = false;
    for (std::string line; std::getline(help, line);) {
        if (line == "Commands:") {
            inList = true;
            continue;
        }
        // The options follow the commands, so the first of them ends the list.
        if (line.rfind("  --help", 0) == 0) break;
        if (!inList) continue;
        EXPECT_LE(line.size(), 80u + 6) << line;  // the UTF-8 of the import line's quotes
        // Command names start in the third column; a blank there marks the continuation of a
        // description.
        if (line.size() < 3 || line[2] == ' ') continue;
        // In "  list [DIR]" the next blank is at 6, so 6 - 2 = 4 characters give "list". A name
        // with nothing behind it runs to the end of the line.
        const std::string name = line.substr(2, line.find(' ', 2) - 2);
        // The made-up option may be refused, but the command's name must not be.
        Outcome r = Zettutil({name, "--no-such-option"});
        EXPECT_EQ(r.err.find("unknown command"), std::string::npos) << name << ": " << r.err;
        ++commands;
    }
    // Guards against a changed heading, with which the loop would pass without having tested a
    // command.
    EXPECT_GT(commands, 0);
    EXPECT_EQ(Zettutil({"frobnicate"}).err, "zettutil: unknown command 'frobnicate' (see zettutil --help)\n");
}

// Without DIR, the folder zett would use; none at all is one line, code 2.
TEST_F(ZettutilTest, WithoutAFolderUsesTheProgramFolderRule) {
    ScopedEnv z("ZETT_DIR", folder().c_str());
    EXPECT_EQ(Zettutil({"list"}).out, Zettutil({"list", folder()}).out);
    TempProgramDir empty;
    // With ZETT_DIR unset the rule falls back to the folder zett below XDG_DATA_HOME. It does not
    // exist here, so the message must name the path that was tried.
    ScopedEnv noDir("ZETT_DIR", nullptr), x("XDG_DATA_HOME", empty.path().c_str());
    Outcome r = Zettutil({"list"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(empty.path() + "zett/"), std::string::npos) << r.err;
    EXPECT_FALSE(empty.exists("zett"));  // zettutil makes no folder
    // Takes away the remaining two sources, leaving no folder to name.
    ScopedEnv noData("XDG_DATA_HOME", nullptr), noHome("HOME", nullptr);
    r = Zettutil({"check"});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err,
              "zettutil: HOME is not set, so there is no user folder (ZETT_DIR names the program folder to use)\n");
    EXPECT_EQ(Zettutil({"--version"}).out, std::string("zettutil ") + kZettVersion + "\n");
    EXPECT_NE(Zettutil({"--help"}).out.find("ZETT_DIR"), std::string::npos);
}

}  // namespace
