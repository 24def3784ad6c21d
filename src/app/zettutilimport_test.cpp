// zettutil import: faulty input leaves the card file byte for byte as it
// was, good input is added behind the cards of its date, and export ->
// import -> export gives the same bytes.
#include "app/zettutilimport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <sstream>
#include <streambuf>

#include "app/zettutil.h"
#include "platform/cp437.h"
#include "platform/folderlock.h"
#include "testcards.h"
#include "testenv.h"
#include "zettutilrun.h"
#include "util/dates.h"

namespace {

using Outcome = ZettutilOutcome;

// Calls RunImportCommand directly and passes the JSON as standard input. The options stand between
// the format and the closing -, so they are parsed as options ahead of the file word.
Outcome Import(const std::string& folder, const std::string& json, std::vector<std::string> options = {}) {
    std::istringstream in(json);
    std::ostringstream out, err;
    std::vector<std::string> args = {folder, "--format", "json"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("-");
    int code = RunImportCommand(args, in, out, err);
    return {code, out.str(), err.str()};
}

// The date of the first old card and of many imported ones, so that the order within one date can
// be tested.
const DayNumber kMarch5 = DayNumberOf(5, 3, 1994);

// Starts each test with a card file of two cards, 5 March and 1 April 1994. The bytes of both
// files are kept in data and index as the measure for ExpectUntouched.
class ZettutilImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        HandCard a, b;
        a.date = kMarch5;
        a.recipient = "Alt";
        b.date = DayNumberOf(1, 4, 1994);
        // 84h is the a umlaut in code page 437, the form in which the card file holds its texts.
        b.recipient = "Sp\x84ter";
        b.kind = 3;
        dir.write("ZETT.KE3", HandRecord(a) + HandRecord(b));
        // Each pair is a record number, counted from 0, and the date of that card; the pairs stand
        // in the order of the dates.
        dir.write("ZETT.KI3", HandIndex({{0, a.date}, {1, b.date}}));
        data = dir.read("ZETT.KE3");
        index = dir.read("ZETT.KI3");
    }
    void TearDown() override { ResetProgramState(); }
    // Besides the two files it looks for ZETT.KI$: a refused import must not leave that behind
    // either.
    void ExpectUntouched() {
        EXPECT_TRUE(SameBytes(dir.read("ZETT.KE3"), data));
        EXPECT_TRUE(SameBytes(dir.read("ZETT.KI3"), index));
        EXPECT_FALSE(dir.exists("ZETT.KI$"));
    }
    TempProgramDir dir;
    std::string data, index;
};

// A JSON array of n equal texts: Lines(2, "z") gives ["z", "z"]. The text goes in unescaped, so it
// must hold no quote or backslash.
std::string Lines(int n, const std::string& text) {
    std::string s = "[";
    for (int i = 0; i < n; ++i) s += (i ? ", \"" : "\"") + text + "\"";
    return s + "]";
}

TEST_F(ZettutilImportTest, FaultyInputNamesCardAndFieldAndWritesNothing) {
    // The least a card needs, without its braces, so that a case can append the field it is about.
    // The case with the fault in the last card appends a second kind, and the later value, 9, is
    // the one that counts.
    const std::string ok = R"("date": " 5.03.1994", "kind": 1)";
    // Each is one character above its limit, 50 for a field and 80 for a line.
    const std::string fifty1(51, 'x'), eighty1(81, 'y');
    struct Case {
        const char* name;
        std::string json, message;
    } cases[] = {
        {"malformed JSON", "[{" + ok + ",}]", "the JSON is malformed: "},
        {"cut off", "[{" + ok + "}", "the JSON is malformed: "},
        {"not UTF-8", "[{" + ok + ", \"city\": \"K\xF6ln\"}]", "the JSON is malformed: "},
        {"no array", "{" + ok + "}", "the JSON is no array of cards"},
        {"card no object", "[{" + ok + "}, 3]", "card 2 is no JSON object"},
        {"recipient too long", "[{" + ok + "}, {" + ok + ", \"recipient\": \"" + fifty1 + "\"}]",
         "card 2: recipient has 51 characters, above 50"},
        {"line too long", "[{" + ok + ", \"lines\": [\"a\", \"" + eighty1 + "\"]}]",
         "card 1: line 2 has 81 characters, above 80"},
        // The form shows and edits 70 lines: a 71st would be stored unseen.
        {"71 lines", "[{" + ok + ", \"lines\": " + Lines(71, "z") + "}]", "card 1: lines has 71 lines, above 70"},
        {"impossible date", R"([{"date": "31.02.1994", "kind": 1}])", "card 1: date \"31.02.1994\" is no date"},
        {"date in another form", R"([{"date": "1994-03-05", "kind": 1}])", "card 1: date \"1994-03-05\" is no date"},
        {"date no text", R"([{"date": 140000, "kind": 1}])", "card 1: date is no text"},
        {"no date", R"([{"kind": 1}])", "card 1 has no date"},
        {"kind 0", R"([{"date": " 5.03.1994", "kind": 0}])", "card 1: kind 0 is outside 1 to 6"},
        {"kind 7", R"([{"date": " 5.03.1994", "kind": 7}])", "card 1: kind 7 is outside 1 to 6"},
        {"kind huge", R"([{"date": " 5.03.1994", "kind": 18446744073709551615}])",
         "card 1: kind 18446744073709551615 is outside"},
        {"kind a fraction", R"([{"date": " 5.03.1994", "kind": 1.5}])", "card 1: kind is no whole number"},
        {"kind a text", R"([{"date": " 5.03.1994", "kind": "1"}])", "card 1: kind is no whole number"},
        {"no kind", R"([{"date": " 5.03.1994"}])", "card 1 has no kind"},
        {"outside code page 437", "[{" + ok + ", \"fax\": \"\xE2\x82\xAC 5\"}]",
         "card 1: fax holds a character outside code page 437 (U+20AC; --transliterate writes it as EUR)"},
        {"line outside code page 437", "[{" + ok + ", \"lines\": [\"ok\", \"\xE4\xB8\xAD\"]}]",
         "card 1: line 2 holds a character outside code page 437 (U+4E2D)\n"},
        // Control codes would go to the printer as commands; the form types none.
        {"ESC in a line", "[{" + ok + ", \"lines\": [\"\\u001b(s3B\"]}]",
         "card 1: line 1 holds the control character 1Bh, which the form cannot write"},
        {"form feed", "[{" + ok + ", \"recipient\": \"a\\fb\"}]", "card 1: recipient holds the control character 0Ch"},
        {"tab", "[{" + ok + ", \"city\": \"\\tK\xC3\xB6ln\"}]", "card 1: city holds the control character 09h"},
        {"NUL", "[{" + ok + ", \"pages\": \"\\u0000\"}]", "card 1: pages holds the control character 00h"},
        {"a glyph of a control code", "[{" + ok + ", \"street\": \"\xE2\x98\xBA\"}]",
         "card 1: street holds U+263A, the control character 01h in code page 437"},
        {"text field a number", "[{" + ok + ", \"phone\": 221}]", "card 1: phone is no text"},
        {"lines no array", "[{" + ok + ", \"lines\": \"x\"}]", "card 1: lines is no array of texts"},
        {"unknown field", "[{" + ok + ", \"recipent\": \"x\"}]", "card 1 has an unknown field \"recipent\""},
        {"fault in the last card only", "[{" + ok + "}, {" + ok + "}, {" + ok + ", \"kind\": 9}]",
         "card 3: kind 9 is outside"},
    };
    // Each case starts from the same two cards, because ExpectUntouched has just confirmed that
    // the case before changed nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome r = Import(dir.path(), c.json);
        EXPECT_EQ(r.code, 1);
        // The program's prefix is part of the search, so the message must follow it directly and
        // cannot match in the middle of another one.
        EXPECT_NE(r.err.find("zettutil: " + c.message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("nothing imported"), std::string::npos);
        EXPECT_EQ(r.out, "");
        ExpectUntouched();
    }
}

// The first card is already faulty and the second has two faults, so reading has to go on both to
// the next card and within a card.
TEST_F(ZettutilImportTest, EveryFaultIsNamedNotOnlyTheFirst) {
    Outcome r = Import(dir.path(), R"([{"date": "x", "kind": 1}, {"date": " 5.03.1994", "kind": 8, "pages": 2}])");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("card 1: date"), std::string::npos);
    EXPECT_NE(r.err.find("card 2: kind 8"), std::string::npos);
    EXPECT_NE(r.err.find("card 2: pages is no text"), std::string::npos);
    ExpectUntouched();
}

TEST_F(ZettutilImportTest, CardsGoBehindTheCardsOfTheirDateInTheirOrder) {
    // The cards come in no order of date. A leading blank and a leading zero give the same day,
    // and the position 17 is accepted but does not decide where the card goes.
    Outcome r = Import(dir.path(), R"([
        {"date": " 1.04.1994", "kind": 2, "recipient": "Neu April"},
        {"date": "05.03.1994", "kind": 1, "recipient": "Neu M\u00e4rz 1"},
        {"position": 17, "date": " 5.03.1994", "kind": 6, "recipient": "Neu M\u00e4rz 2"},
        {"date": " 1.01.1990", "kind": 4}])");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "4 cards added\n");
    // New records go behind the old ones in the data file, whose first bytes therefore stay the
    // same; the order by date is a matter of the index.
    EXPECT_TRUE(SameBytes(dir.read("ZETT.KE3").substr(0, data.size()), data));
    Outcome list = Zettutil({"list", dir.path()});
    // The card of 1990 moves to the front although it came last. Within 5 March and 1 April the
    // old card stays first and the new ones follow in the order of the input.
    EXPECT_EQ(list.out,
              "1  1.01.1990  \n"
              "2  5.03.1994  Alt\n"
              "3  5.03.1994  Neu M\u00e4rz 1\n"
              "4  5.03.1994  Neu M\u00e4rz 2\n"
              "5  1.04.1994  Sp\u00e4ter\n"
              "6  1.04.1994  Neu April\n");
    EXPECT_EQ(Zettutil({"check", dir.path()}).out, "6 cards, 0 problems\n");
}

// An array without cards is valid input: it succeeds with a count of 0, and both files keep their
// bytes.
TEST_F(ZettutilImportTest, AnEmptyArrayAddsNothing) {
    Outcome r = Import(dir.path(), "[]");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "0 cards added\n");
    ExpectUntouched();
}

TEST_F(ZettutilImportTest, IsRefusedWhileTheFolderIsLocked) {
    // Takes the part of the running program. The lock is held by this same process until the test
    // ends, and the import must find it busy all the same.
    platform::FolderLock zett;
    ASSERT_EQ(zett.acquire(dir.path()), platform::FolderLockState::Held);
    Outcome r = Import(dir.path(), R"([{"date": " 5.03.1994", "kind": 1}])");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("in use by zett"), std::string::npos) << r.err;
    ExpectUntouched();
    // Reading goes on meanwhile.
    EXPECT_EQ(Zettutil({"check", dir.path()}).code, 0);
}

TEST_F(ZettutilImportTest, UsageErrors) {
    std::istringstream in("[]");
    std::ostringstream out, err;
    // The first three calls fail in the parsing, for want of a format, for a format other than
    // json and for want of a file. The last one gets past it and fails on opening the file.
    EXPECT_EQ(RunImportCommand({dir.path(), "-"}, in, out, err), 2);
    EXPECT_EQ(RunImportCommand({dir.path(), "--format", "csv", "-"}, in, out, err), 2);
    EXPECT_EQ(RunImportCommand({dir.path(), "--format", "json"}, in, out, err), 2);
    EXPECT_EQ(RunImportCommand({dir.path(), "--format", "json", dir.file("none.json")}, in, out, err), 2);
    EXPECT_NE(err.str().find("none.json cannot be read"), std::string::npos);
    ExpectUntouched();
}

// A card file of assorted cards the form can write: umlauts, quotes,
// backslashes, characters 7Fh and FFh, full fields, 70 full lines, equal
// dates, every kind.
std::vector<HandCard> AssortedCards() {
    std::vector<HandCard> cards;
    for (int i = 0; i < 12; ++i) {
        HandCard c;
        // The days 1, 2, 3 repeat, so equal dates lie apart in the data file and the index has to
        // bring them together. Card 7 gets a date far behind all the others.
        c.date = i == 7 ? DayNumberOf(31, 12, 3999) : DayNumberOf(static_cast<int16_t>(1 + i % 3), 3, 1994);
        c.kind = static_cast<uint8_t>(1 + i % 6);
        // Quotes and backslashes need escaping in JSON, and 7Fh and FFh must come back as the same
        // single bytes.
        c.recipient = "Empf\x84nger \"" + std::to_string(i) + "\" \\ \x7F\xFF";
        // A field filled to its limit of 50. In UTF-8 each of these characters takes two bytes, so
        // a limit counted in bytes would refuse it on import.
        c.attention = std::string(50, '\xE1');
        // The literal is split because a hex escape takes in every hex digit that follows: the e
        // would otherwise become part of the character's number.
        c.street =
            "Stra\xE1"
            "e " +
            std::to_string(i);
        c.city = i % 2 ? "K\x94ln" : "";
        // Comma and semicolon can separate fields in CSV, so the comparison of the CSV exports
        // depends on their being kept apart from real separators.
        c.fax = "0221,5;6";
        c.phone = "\x9B\x9C\x9D";
        c.pages = std::to_string(i);
        // One card has the full 70 lines of 80 characters, with a different letter in neighbouring
        // lines so that a swapped or lost line shows. The others have an empty line in the middle
        // and one at the end, which must not be dropped.
        if (i == 4)
            for (int k = 0; k < 70; ++k) c.lines.push_back(std::string(80, static_cast<char>('A' + k % 26)));
        else
            c.lines = {"Zeile 1", "",
                       "  einger\x81"
                       "ckt",
                       ""};
        cards.push_back(c);
    }
    return cards;
}

TEST(ZettutilImportRoundTrip, ExportImportExportGivesTheSameBytes) {
    ResetProgramState();
    TempProgramDir source, target;
    std::string data;
    std::vector<std::pair<int32_t, int32_t>> order;
    std::vector<HandCard> cards = AssortedCards();
    for (std::size_t i = 0; i < cards.size(); ++i) {
        data += HandRecord(cards[i]);
        order.push_back({static_cast<int32_t>(i), cards[i].date});
    }
    // The sort must be stable: cards of one date keep the order of their records. The index
    // becomes 0, 3, 6, 9, then 1, 4, 10, then 2, 5, 8, 11, and 7 last.
    std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.second < b.second; });
    source.write("ZETT.KE3", data);
    source.write("ZETT.KI3", HandIndex(order));

    // The format applies to the comparison alone; what is imported is the JSON export in both
    // rounds.
    for (const char* format : {"json", "csv"}) {
        SCOPED_TRACE(format);
        Outcome first = Zettutil({"export", source.path(), "--format", "json"});
        ASSERT_EQ(first.code, 0);
        // Empties the target for each round, since the import adds to what is there and a second
        // round would otherwise end with 24 cards.
        target.write("ZETT.KE3", "");
        target.write("ZETT.KI3", "");
        Outcome imported = Import(target.path(), first.out);
        ASSERT_EQ(imported.code, 0) << imported.err;
        EXPECT_EQ(Zettutil({"export", target.path(), "--format", format}).out,
                  Zettutil({"export", source.path(), "--format", format}).out);
        EXPECT_EQ(Zettutil({"check", target.path()}).out, "12 cards, 0 problems\n");
    }
    ResetProgramState();
}

TEST(ZettutilImportEmptyFolder, MakesBothFiles) {
    ResetProgramState();
    TempProgramDir target;
    Outcome r = Import(target.path(), R"([{"date": " 5.03.1994", "kind": 1, "lines": ["Hallo"]}])");
    ASSERT_EQ(r.code, 0) << r.err;
    // The size of one record: the data file holds the single card and nothing before or behind it.
    EXPECT_EQ(target.read("ZETT.KE3").size(), 6113u);
    // The first card in an empty folder gets record number 0.
    EXPECT_EQ(target.read("ZETT.KI3"), HandIndex({{0, kMarch5}}));
    ResetProgramState();
}

}  // namespace

// Cards of an old card file that the form could not have written (control
// codes in a field, a 71st line) are exported, but import refuses them.
TEST(ZettutilImportFormRules, CardsTheFormCannotWriteAreExportedButNotImported) {
    ResetProgramState();
    TempProgramDir source, target;
    HandCard a, b;
    a.date = b.date = kMarch5;
    a.recipient = "Kopf\x1B(s3B";
    // One line more than import accepts, written straight into the record by the test helper and
    // not through the command.
    b.lines = std::vector<std::string>(71, "Zeile");
    source.write("ZETT.KE3", HandRecord(a) + HandRecord(b));
    source.write("ZETT.KI3", HandIndex({{0, a.date}, {1, b.date}}));
    Outcome exported = Zettutil({"export", source.path(), "--format", "json"});
    ASSERT_EQ(exported.code, 0);
    Outcome r = Import(target.path(), exported.out);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("card 1: recipient holds the control character 1Bh"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("card 2: lines has 71 lines, above 70"), std::string::npos) << r.err;
    // The target had no data file before, and a refused import must not leave one, not even an
    // empty one.
    EXPECT_FALSE(target.exists("ZETT.KE3"));
    ResetProgramState();
}

TEST_F(ZettutilImportTest, SeventyLinesOfCharacters32To255AreTaken) {
    // Every character the form can type, 80 to a line, quotes and
    // backslashes escaped.
    std::string lines = "[";
    // Steps through the codes 80 at a time, which gives three lines: 20h to 6Fh, 70h to BFh and
    // C0h to FFh, the last with 64 characters.
    for (int c = 0x20; c <= 0xFF; c += 80) {
        std::string line;
        for (int k = c; k < c + 80 && k <= 0xFF; ++k) {
            // The added backslash belongs to the JSON notation and does not count towards the 80
            // characters of the line.
            if (k == '"' || k == '\\') line += '\\';
            line += platform::cp437ToUtf8(std::string(1, static_cast<char>(k)));
        }
        lines += (c > 0x20 ? ", \"" : "\"") + line + "\"";
    }
    lines += "]";
    // The first card brings the full 70 lines, the second the whole range of characters; with the
    // two old cards that makes 4.
    Outcome r = Import(dir.path(), "[{\"date\": \" 5.03.1994\", \"kind\": 1, \"lines\": " + Lines(70, "x") +
                                       "}, {\"date\": \" 5.03.1994\", \"kind\": 1, \"lines\": " + lines + "}]");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "2 cards added\n");
    EXPECT_EQ(Zettutil({"check", dir.path()}).out, "4 cards, 0 problems\n");
}

TEST_F(ZettutilImportTest, TransliterateWritesWhatTheCodePageLacksAsAGermanOfficeWould) {
    // The texts hold low and high quotation marks, a dash, an r with caron, a euro sign and an
    // ellipsis, which code page 437 lacks, next to umlauts, a sharp s and an accented a, which it
    // has and which must stay as they are.
    const std::string card =
        "{\"date\": \" 5.03.1994\", \"kind\": 1, \"recipient\": \"\xE2\x80\x9E"
        "Gr\xC3\xBC\xC3\x9F"
        "e\xE2\x80\x9C \xE2\x80\x93 Dvo\xC5\x99\xC3\xA1k\", "
        "\"lines\": [\"Preis 100 \xE2\x82\xAC\xE2\x80\xA6\"]}";
    // The same card is first refused without the option. The message names the first character
    // that does not fit and how the option would write it.
    Outcome refused = Import(dir.path(), "[" + card + "]");
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("card 1: recipient holds a character outside code page 437 (U+201E; --transliterate "
                               "writes it as \")"),
              std::string::npos)
        << refused.err;
    ExpectUntouched();

    Outcome r = Import(dir.path(), "[" + card + "]", {"--transliterate"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "1 card added\n");
    Outcome exported = Zettutil({"export", dir.path(), "--format", "csv"});
    // The quotation marks became plain quotes, which CSV writes doubled inside a quoted field; the
    // dash became a hyphen and the r lost its caron.
    EXPECT_NE(exported.out.find("\"\"Gr\u00fc\u00dfe\"\" - Dvor\u00e1k"), std::string::npos) << exported.out;
    EXPECT_NE(exported.out.find("Preis 100 EUR..."), std::string::npos) << exported.out;

    // Written out, a text may no longer fit its field; a character without
    // a spelling is refused as before.
    Outcome tooLong = Import(dir.path(),
                             "[{\"date\": \" 5.03.1994\", \"kind\": 1, \"fax\": \"" + std::string(48, '1') +
                                 "\xE2\x82\xAC\", \"city\": \"\xE4\xB8\xAD\"}]",
                             {"--transliterate"});
    // The 48 digits and the euro sign are 49 characters and would fit. Written as EUR the sign
    // counts three, and 48 + 3 = 51 is above 50, so the length is checked after the spelling out.
    EXPECT_EQ(tooLong.code, 1);
    EXPECT_NE(tooLong.err.find("card 1: fax has 51 characters, above 50"), std::string::npos) << tooLong.err;
    EXPECT_NE(tooLong.err.find("card 1: city holds a character outside code page 437 (U+4E2D)"), std::string::npos);
}

// The peak resident memory of fn run in a child process, in kilobytes;
// code gets what fn returned.
long PeakKilobytesOf(const std::function<int()>& fn, int& code) {
    // A child process is used so that wait4 reports the memory of this one run and not the peak of
    // all tests before it.
    pid_t pid = fork();
    // _exit ends the child without running the exit handlers or writing out the buffers it has
    // copied from the parent. It passes on just the low 8 bits, so fn should return a small
    // number.
    if (pid == 0) _exit(fn());
    int status = 0;
    struct rusage usage {};
    // A failed fork or a child ended by a signal gives -1, and code then keeps the value the
    // caller put there.
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status)) return -1;
    code = WEXITSTATUS(status);
    return usage.ru_maxrss;
}

TEST_F(ZettutilImportTest, AnArrayOfManyNonCardsIsReadInLittleMemory) {
    // 600 KB of [0,0,...]: each element once took a 6113-byte record and a
    // copy before any was checked (1.8 GB).
    std::string json = "[0";
    for (int i = 1; i < 300000; ++i) json += ",0";
    json += "]";
    dir.write("zeros.json", json);
    // Not a value the child can report, so a run that never came to its end cannot pass for a good
    // one.
    int code = -1;
    long peak = PeakKilobytesOf(
        [&] {
            std::istringstream in;
            std::ostringstream out, err;
            int c = RunImportCommand({dir.path(), "--format", "json", dir.file("zeros.json")}, in, out, err);
            // A failed expectation in the child would not reach the parent, so its findings are
            // folded into the exit code: 1 when all is as expected, 9 otherwise. The message about
            // card 300000 shows that reading went on to the last element.
            return c == 1 && err.str().find("card 300000 is no JSON object") != std::string::npos ? 1 : 9;
        },
        code);
    EXPECT_EQ(code, 1);
    // Room for the sanitizers' own memory; far below what a record per
    // element takes.
    EXPECT_GT(peak, 0);
    // A record of 6113 bytes for each of the 300000 elements would come to about 1.8 GB, well
    // above this bound.
    EXPECT_LT(peak, 700 * 1024) << peak << " KB";
    ExpectUntouched();
}

// An input that never ends: the opening bytes, then one byte for ever.
class EndlessInput : public std::streambuf {
public:
    // The head must not be empty, because underflow reads its first character without looking at
    // the length.
    EndlessInput(std::string head, char fill) : head_(std::move(head)) { tail_.assign(4096, fill); }

protected:
    // Called by the stream whenever its buffer is used up. It hands out the head once and then the
    // same 4096 bytes again and again, and it never reports an end, so the reader has to stop by
    // itself.
    int_type underflow() override {
        std::string& next = first_ ? head_ : tail_;
        first_ = false;
        setg(next.data(), next.data(), next.data() + next.size());
        // The conversion keeps a character of FFh from being taken for the end of the input.
        return traits_type::to_int_type(*gptr());
    }

private:
    std::string head_, tail_;
    bool first_ = true;
};

TEST_F(ZettutilImportTest, AnInputThatNeverEndsIsRefusedAsTooLarge) {
    // Each case grows in a different place: between two cards, in a text, in a number and in the
    // nesting. In the first one card 1 is complete, so the blanks behind it count towards card 2,
    // and the good card must not be stored either.
    struct Case {
        const char* name;
        std::string head;
        char fill;
        const char* message;
    } cases[] = {
        {"blanks after the first card", "[{\"date\": \" 5.03.1994\", \"kind\": 1}", ' ', "card 2 takes more than"},
        {"a text", "[{\"recipient\": \"", 'a', "card 1 takes more than 1048576 bytes of JSON"},
        {"a number", "[1", '1', "card 1 takes more than"},
        {"an array in an array", "[", '[', "card 1 takes more than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndlessInput endless(c.head, c.fill);
        std::istream in(&endless);
        std::ostringstream out, err;
        // Too much input gives 2, whereas a faulty card or malformed JSON gives 1.
        EXPECT_EQ(RunImportCommand({dir.path(), "--format", "json", "-"}, in, out, err), 2);
        EXPECT_NE(err.str().find(std::string("zettutil: ") + c.message), std::string::npos) << err.str();
        EXPECT_NE(err.str().find("nothing imported"), std::string::npos);
        ExpectUntouched();
    }
}

TEST_F(ZettutilImportTest, ZeroBytesAreMalformedAtOnce) {
    std::istringstream in;
    std::ostringstream out, err;
    // This input is endless too, but a zero byte cannot begin a JSON text. The fault is found at
    // the start, hence the 1 for malformed input and not the 2 of the size limit. The stream in
    // stays unused, as a file is named.
    EXPECT_EQ(RunImportCommand({dir.path(), "--format", "json", "/dev/zero"}, in, out, err), 1);
    EXPECT_NE(err.str().find("the JSON is malformed"), std::string::npos) << err.str();
    ExpectUntouched();
}

// The array is left open, so the caller can append a faulty card or just the closing bracket.
std::string MinimalCards(int n) {
    std::string json = "[";
    for (int i = 0; i < n; ++i) json += std::string(i ? "," : "") + R"({"date": " 5.03.1994", "kind": 2})";
    return json;
}

TEST_F(ZettutilImportTest, AFaultAfterCardsWereWrittenTakesThemBack) {
    // More cards than are written at a time, then a faulty one.
    Outcome r = Import(dir.path(), MinimalCards(1500) + R"(, {"date": " 5.03.1994", "kind": 7}])");
    // The 1500 good cards come first and the fault is in the one after them, so records already
    // written to the data file have to be removed again.
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("card 1501: kind 7 is outside"), std::string::npos) << r.err;
    ExpectUntouched();

    TempProgramDir fresh;
    // The index names record 3 of a data file that does not exist. After the failed import the
    // data file must be gone again and the index must hold that entry as before.
    fresh.write("ZETT.KI3", HandIndex({{3, kMarch5}}));  // an index without its data file
    r = Import(fresh.path(), MinimalCards(1500) + ", 5]");
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(fresh.exists("ZETT.KE3"));
    EXPECT_EQ(fresh.read("ZETT.KI3"), HandIndex({{3, kMarch5}}));

    // The same 1500 cards without a fault are accepted by the folder that has just refused them,
    // so the failed run left nothing in the way. With the two old cards check counts 1502.
    r = Import(dir.path(), MinimalCards(1500) + "]");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "1500 cards added\n");
    EXPECT_EQ(Zettutil({"check", dir.path()}).out, "1502 cards, 0 problems\n");
}
