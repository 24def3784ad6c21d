// zettutil import: faulty input leaves the card file byte for byte as it
// was, good input is added behind the cards of its date, and export ->
// import -> export gives the same bytes.
#include "app/zettutilimport.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/zettutil.h"
#include "platform/folderlock.h"
#include "testcards.h"
#include "testenv.h"
#include "util/dates.h"

namespace {

struct Outcome {
    int code;
    std::string out, err;
};

Outcome Import(const std::string& folder, const std::string& json) {
    std::istringstream in(json);
    std::ostringstream out, err;
    int code = RunImportCommand({folder, "--format", "json", "-"}, in, out, err);
    return {code, out.str(), err.str()};
}

Outcome Util(std::vector<std::string> args) {
    std::ostringstream out, err;
    int code = RunZettUtil(args, out, err);
    return {code, out.str(), err.str()};
}

const DayNumber kMarch5 = DayNumberOf(5, 3, 1994);

class ZettutilImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        HandCard a, b;
        a.date = kMarch5;
        a.recipient = "Alt";
        b.date = DayNumberOf(1, 4, 1994);
        b.recipient = "Sp\x84ter";
        b.kind = 3;
        dir.write("ZETT.KE3", HandRecord(a) + HandRecord(b));
        dir.write("ZETT.KI3", HandIndex({{0, a.date}, {1, b.date}}));
        data = dir.read("ZETT.KE3");
        index = dir.read("ZETT.KI3");
    }
    void TearDown() override { ResetProgramState(); }
    void ExpectUntouched() {
        EXPECT_TRUE(SameBytes(dir.read("ZETT.KE3"), data));
        EXPECT_TRUE(SameBytes(dir.read("ZETT.KI3"), index));
        EXPECT_FALSE(dir.exists("ZETT.KI$"));
    }
    TempProgramDir dir;
    std::string data, index;
};

std::string Lines(int n, const std::string& text) {
    std::string s = "[";
    for (int i = 0; i < n; ++i) s += (i ? ", \"" : "\"") + text + "\"";
    return s + "]";
}

TEST_F(ZettutilImportTest, FaultyInputNamesCardAndFieldAndWritesNothing) {
    const std::string ok = R"("date": " 5.03.1994", "kind": 1)";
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
        {"72 lines", "[{" + ok + ", \"lines\": " + Lines(72, "z") + "}]", "card 1: lines has 72 lines, above 71"},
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
         "card 1: fax holds a character outside code page 437"},
        {"line outside code page 437", "[{" + ok + ", \"lines\": [\"ok\", \"\xE4\xB8\xAD\"]}]",
         "card 1: line 2 holds a character outside code page 437"},
        {"text field a number", "[{" + ok + ", \"phone\": 221}]", "card 1: phone is no text"},
        {"lines no array", "[{" + ok + ", \"lines\": \"x\"}]", "card 1: lines is no array of texts"},
        {"unknown field", "[{" + ok + ", \"recipent\": \"x\"}]", "card 1 has an unknown field \"recipent\""},
        {"fault in the last card only", "[{" + ok + "}, {" + ok + "}, {" + ok + ", \"kind\": 9}]",
         "card 3: kind 9 is outside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome r = Import(dir.path(), c.json);
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find("zettutil: " + c.message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("nothing imported"), std::string::npos);
        EXPECT_EQ(r.out, "");
        ExpectUntouched();
    }
}

TEST_F(ZettutilImportTest, EveryFaultIsNamedNotOnlyTheFirst) {
    Outcome r = Import(dir.path(), R"([{"date": "x", "kind": 1}, {"date": " 5.03.1994", "kind": 8, "pages": 2}])");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("card 1: date"), std::string::npos);
    EXPECT_NE(r.err.find("card 2: kind 8"), std::string::npos);
    EXPECT_NE(r.err.find("card 2: pages is no text"), std::string::npos);
    ExpectUntouched();
}

TEST_F(ZettutilImportTest, CardsGoBehindTheCardsOfTheirDateInTheirOrder) {
    Outcome r = Import(dir.path(), R"([
        {"date": " 1.04.1994", "kind": 2, "recipient": "Neu April"},
        {"date": "05.03.1994", "kind": 1, "recipient": "Neu M\u00e4rz 1"},
        {"position": 17, "date": " 5.03.1994", "kind": 6, "recipient": "Neu M\u00e4rz 2"},
        {"date": " 1.01.1990", "kind": 4}])");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "4 cards added\n");
    EXPECT_TRUE(SameBytes(dir.read("ZETT.KE3").substr(0, data.size()), data));
    Outcome list = Util({"list", dir.path()});
    EXPECT_EQ(list.out,
              "1  1.01.1990  \n"
              "2  5.03.1994  Alt\n"
              "3  5.03.1994  Neu M\u00e4rz 1\n"
              "4  5.03.1994  Neu M\u00e4rz 2\n"
              "5  1.04.1994  Sp\u00e4ter\n"
              "6  1.04.1994  Neu April\n");
    EXPECT_EQ(Util({"check", dir.path()}).out, "6 cards, 0 problems\n");
}

TEST_F(ZettutilImportTest, AnEmptyArrayAddsNothing) {
    Outcome r = Import(dir.path(), "[]");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "0 cards added\n");
    ExpectUntouched();
}

TEST_F(ZettutilImportTest, IsRefusedWhileTheFolderIsLocked) {
    platform::FolderLock zett;
    ASSERT_EQ(zett.acquire(dir.path()), platform::FolderLockState::Held);
    Outcome r = Import(dir.path(), R"([{"date": " 5.03.1994", "kind": 1}])");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("in use by zett"), std::string::npos) << r.err;
    ExpectUntouched();
    // Reading goes on meanwhile.
    EXPECT_EQ(Util({"check", dir.path()}).code, 0);
}

TEST_F(ZettutilImportTest, UsageErrors) {
    std::istringstream in("[]");
    std::ostringstream out, err;
    EXPECT_EQ(RunImportCommand({dir.path(), "-"}, in, out, err), 2);
    EXPECT_EQ(RunImportCommand({dir.path(), "--format", "csv", "-"}, in, out, err), 2);
    EXPECT_EQ(RunImportCommand({dir.path(), "--format", "json"}, in, out, err), 2);
    EXPECT_EQ(RunImportCommand({dir.path(), "--format", "json", dir.file("none.json")}, in, out, err), 2);
    EXPECT_NE(err.str().find("none.json cannot be read"), std::string::npos);
    ExpectUntouched();
}

// A card file of assorted cards: umlauts, quotes, backslashes, control
// characters, full fields, 71 full lines, equal dates, every kind.
std::vector<HandCard> AssortedCards() {
    std::vector<HandCard> cards;
    for (int i = 0; i < 12; ++i) {
        HandCard c;
        c.date = i == 7 ? DayNumberOf(31, 12, 3999) : DayNumberOf(static_cast<int16_t>(1 + i % 3), 3, 1994);
        c.kind = static_cast<uint8_t>(1 + i % 6);
        c.recipient = "Empf\x84nger \"" + std::to_string(i) + "\" \\ \x01\x1B\t\x7F\xFF";
        c.attention = std::string(50, '\xE1');
        c.street =
            "Stra\xE1"
            "e " +
            std::to_string(i);
        c.city = i % 2 ? "K\x94ln" : "";
        c.fax = "0221,5;6";
        c.phone = "\x9B\x9C\x9D";
        c.pages = std::to_string(i);
        if (i == 4)
            for (int k = 0; k < 71; ++k) c.lines.push_back(std::string(80, static_cast<char>('A' + k % 26)));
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
    std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.second < b.second; });
    source.write("ZETT.KE3", data);
    source.write("ZETT.KI3", HandIndex(order));

    for (const char* format : {"json", "csv"}) {
        SCOPED_TRACE(format);
        Outcome first = Util({"export", source.path(), "--format", "json"});
        ASSERT_EQ(first.code, 0);
        target.write("ZETT.KE3", "");
        target.write("ZETT.KI3", "");
        Outcome imported = Import(target.path(), first.out);
        ASSERT_EQ(imported.code, 0) << imported.err;
        EXPECT_EQ(Util({"export", target.path(), "--format", format}).out,
                  Util({"export", source.path(), "--format", format}).out);
        EXPECT_EQ(Util({"check", target.path()}).out, "12 cards, 0 problems\n");
    }
    ResetProgramState();
}

TEST(ZettutilImportEmptyFolder, MakesBothFiles) {
    ResetProgramState();
    TempProgramDir target;
    Outcome r = Import(target.path(), R"([{"date": " 5.03.1994", "kind": 1, "lines": ["Hallo"]}])");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(target.read("ZETT.KE3").size(), 6113u);
    EXPECT_EQ(target.read("ZETT.KI3"), HandIndex({{0, kMarch5}}));
    ResetProgramState();
}

}  // namespace
