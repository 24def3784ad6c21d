#include "cardfile/cardfile.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "testcards.h"
#include "util/dates.h"
#include "platform/atomicfile.h"
#include "platform/clock.h"
#include "testenv.h"

namespace {

#define EXPECT_SAME(actual, ...) EXPECT_TRUE(SameBytes(actual, __VA_ARGS__))

void Fill(LetterRecord& r, const HandCard& c) {
    r.date.set(c.date);
    r.recipient = c.recipient;
    r.attention = c.attention;
    r.fax = c.fax;
    r.phone = c.phone;
    r.pages = c.pages;
    for (std::size_t k = 0; k < c.lines.size(); ++k) r.lines[k] = c.lines[k];
    r.kind = c.kind;
    r.street = c.street;
    r.city = c.city;
}

HandCard Card(const std::string& recipient, int32_t date, uint8_t kind = 1) {
    HandCard c;
    c.date = date;
    c.recipient = recipient;
    c.attention = "z.Hd. " + recipient;
    c.fax = "0221 12345";
    c.phone = "0221 12346";
    c.pages = "2";
    c.street =
        "Hauptstra\xE1"
        "e 1";
    c.city = "50667 K\x94ln";
    c.lines = {"Sehr geehrte Damen und Herren,", "", "anbei " + recipient + "."};
    c.kind = kind;
    return c;
}

class CardFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        platform::setFixedDate(1994, 3, 5);
    }
    void TearDown() override {
        ResetProgramState();
        platform::setFixedDate(0, 0, 0);
    }
    void Open() {
        ASSERT_EQ(OpenCardFile("ZETT", Cards).code(), 0);
        ASSERT_EQ(Cards->opened, 1);
    }
    void StoreNew(const HandCard& c) {
        ClearRecord(*Cards);
        Fill(Cards->record, c);
        EXPECT_EQ(StoreRecord(*Cards, true).code(), 0) << c.recipient;
    }
    // The recipients in index order, read through the card file.
    std::vector<std::string> Recipients() {
        std::vector<std::string> out;
        int32_t n = EntryCount(*Cards);
        EXPECT_TRUE(SeekEntry(*Cards, 0).isOk());
        for (int32_t i = 0; i < n; ++i) {
            EXPECT_TRUE(ReadEntry(*Cards).isOk()) << i;
            out.push_back(Cards->record.recipient.str());
        }
        return out;
    }
    std::string KE3() { return dir.read("ZETT.KE3"); }
    std::string KI3() { return dir.read("ZETT.KI3"); }

    TempProgramDir dir;
    const DayNumber today = DayNumberOf(5, 3, 1994);
};

TEST_F(CardFileTest, AFreshCardFileIsEmpty) {
    Open();
    EXPECT_TRUE(dir.exists("ZETT.KE3"));
    EXPECT_TRUE(dir.exists("ZETT.KI3"));
    EXPECT_EQ(EntryCount(*Cards), 0);
    Fill(Cards->record, Card("Vorher", 5));
    EXPECT_TRUE(SeekEntry(*Cards, 0).isOk());
    EXPECT_EQ(ReadEntry(*Cards).code(), 100);
    EXPECT_EQ(Cards->record.recipient.str(), "Vorher");  // buffer unchanged
    EXPECT_EQ(CloseCardFile(Cards, true).code(), 0);
    EXPECT_EQ(Cards, nullptr);
    EXPECT_SAME(KE3(), "");
    EXPECT_SAME(KI3(), "");
}

TEST_F(CardFileTest, ClearRecordPreparesAnEmptyLetterOfToday) {
    Open();
    Fill(Cards->record, Card("Alt", 7, 4));
    ClearRecord(*Cards);
    EXPECT_EQ(Cards->record.date.get(), today);
    EXPECT_EQ(Cards->record.kind, 1);
    HandCard empty;
    empty.date = today;
    EXPECT_SAME(std::string(reinterpret_cast<const char*>(&Cards->record), sizeof(LetterRecord)), HandRecord(empty));
}

TEST_F(CardFileTest, NewCardsMatchHandBuiltFilesAndGoInDateOrder) {
    Open();
    const HandCard a = Card("A heute", today), b = Card("B gestern", today - 1), c = Card("C heute", today),
                   d = Card("D frueh", 10, 3), e = Card("E morgen", today + 1, 6), f = Card("F heute", today);
    for (const HandCard* x : {&a, &b, &c, &d, &e, &f}) StoreNew(*x);
    EXPECT_SAME(KE3(), HandRecord(a) + HandRecord(b) + HandRecord(c) + HandRecord(d) + HandRecord(e) + HandRecord(f));
    // Today's new cards go behind the earlier ones of today; the earliest becomes entry 0.
    EXPECT_SAME(KI3(), HandIndex({{3, 10}, {1, today - 1}, {0, today}, {2, today}, {5, today}, {4, today + 1}}));
    EXPECT_EQ(Recipients(),
              (std::vector<std::string>{"D frueh", "B gestern", "A heute", "C heute", "F heute", "E morgen"}));
    EXPECT_FALSE(dir.exists("ZETT.KI$"));
}

class StoredCards : public CardFileTest {
protected:
    void SetUp() override {
        CardFileTest::SetUp();
        Open();
        for (int i = 0; i < 4; ++i) cards.push_back(Card("Karte " + std::to_string(i), today - 10 + 3 * i));
        for (const HandCard& c : cards) StoreNew(c);
        ASSERT_EQ(KI3(), HandIndex({{0, today - 10}, {1, today - 7}, {2, today - 4}, {3, today - 1}}));
    }
    std::string Records() {
        std::string s;
        for (const HandCard& c : cards) s += HandRecord(c);
        return s;
    }
    std::vector<HandCard> cards;
};

// A changed text is never written over the old record: the card is
// appended and its entry, in its place, names the new record.
TEST_F(StoredCards, AChangedTextIsAppendedAndItsEntryStaysInPlace) {
    const std::string before = Records();
    EXPECT_TRUE(SeekEntry(*Cards, 2).isOk());
    ASSERT_TRUE(ReadEntry(*Cards).isOk());
    EXPECT_EQ(Cards->record.recipient.str(), "Karte 2");
    cards[2].lines = {"Ganz neuer und l\x84ngerer Text der Karte,", "zweite Zeile", "dritte und letzte Zeile"};
    cards[2].recipient = "Karte 2 ge\x84ndert";
    Fill(Cards->record, cards[2]);
    EXPECT_EQ(StoreRecord(*Cards, false).code(), 0);
    EXPECT_SAME(KE3(), before + HandRecord(cards[2]));
    EXPECT_SAME(KI3(), HandIndex({{0, today - 10}, {1, today - 7}, {4, today - 4}, {3, today - 1}}));
    EXPECT_FALSE(dir.exists("ZETT.KI$"));
    // The position is where ReadEntry left it.
    ASSERT_TRUE(ReadEntry(*Cards).isOk());
    EXPECT_EQ(Cards->record.recipient.str(), "Karte 3");
    // Changed again: once more appended.
    EXPECT_TRUE(SeekEntry(*Cards, 2).isOk());
    ASSERT_TRUE(ReadEntry(*Cards).isOk());
    Cards->record.recipient = "Karte 2 zweimal";
    EXPECT_EQ(StoreRecord(*Cards, false).code(), 0);
    EXPECT_SAME(KI3(), HandIndex({{0, today - 10}, {1, today - 7}, {5, today - 4}, {3, today - 1}}));
    EXPECT_EQ(Recipients(), (std::vector<std::string>{"Karte 0", "Karte 1", "Karte 2 zweimal", "Karte 3"}));
}

// The new index in place but not opened again: the store is made and
// reported as made; the next operation opens the index, and while it
// cannot, every operation says so and nothing is written.
TEST_F(StoredCards, AnIndexThatCannotBeOpenedAgainIsOpenedAtItsNextUse) {
    static int failures = 0;
    platform::setDurableStepHook(
        [](const char* step) { return std::strcmp(step, "reopen") == 0 && failures-- > 0 ? EIO : 0; });
    failures = 1;
    StoreNew(Card("Neu", today));  // its status is checked there
    EXPECT_TRUE(Cards->changed);
    platform::Status counted;
    EXPECT_EQ(EntryCount(*Cards, &counted), 5);
    EXPECT_EQ(counted.code(), 0);

    failures = 1000;
    StoreNew(Card("Noch einer", today));
    const std::string data = KE3(), index = KI3();
    EXPECT_EQ(EntryCount(*Cards, &counted), 0);
    EXPECT_EQ(counted.code(), 100);
    EXPECT_EQ(SeekEntry(*Cards, 0).code(), 100);
    EXPECT_FALSE(ReadEntry(*Cards).isOk());
    ClearRecord(*Cards);
    Fill(Cards->record, Card("Verloren", today));
    EXPECT_EQ(StoreRecord(*Cards, true).code(), 100);
    EXPECT_FALSE(Cards->changed);
    (void)SeekEntry(*Cards, 0);  // fails as well, as the check above shows
    EXPECT_EQ(RemoveEntry(*Cards).code(), 100);
    EXPECT_SAME(KE3(), data);
    EXPECT_SAME(KI3(), index);

    failures = 0;
    EXPECT_EQ(EntryCount(*Cards), 6);
    EXPECT_EQ(Recipients(),
              (std::vector<std::string>{"Karte 0", "Karte 1", "Karte 2", "Karte 3", "Neu", "Noch einer"}));
    platform::setDurableStepHook(nullptr);
}

TEST_F(StoredCards, ADateChangeAppendsTheCardAndMovesItsEntry) {
    EXPECT_TRUE(SeekEntry(*Cards, 0).isOk());
    ASSERT_TRUE(ReadEntry(*Cards).isOk());
    cards[0].date = today + 20;
    Cards->record.date.set(today + 20);
    EXPECT_EQ(StoreMoved(*Cards, 0).code(), 0);
    EXPECT_EQ(KE3().size(), 5u * 6113);
    HandCard old = Card("Karte 0", today - 10);
    EXPECT_SAME(KE3(), HandRecord(old) + HandRecord(cards[1]) + HandRecord(cards[2]) + HandRecord(cards[3]) +
                           HandRecord(cards[0]));
    EXPECT_SAME(KI3(), HandIndex({{1, today - 7}, {2, today - 4}, {3, today - 1}, {4, today + 20}}));

    // Moved back before the others, from the last position.
    Cards->record.date.set(today - 30);
    EXPECT_EQ(StoreMoved(*Cards, 3).code(), 0);
    EXPECT_SAME(KI3(), HandIndex({{5, today - 30}, {1, today - 7}, {2, today - 4}, {3, today - 1}}));
}

TEST_F(StoredCards, AMoveFromAPositionPastTheEndWritesNothing) {
    const std::string data = KE3(), index = KI3();
    for (int32_t position : {4, 17, -1}) {
        EXPECT_EQ(StoreMoved(*Cards, position).code(), 100) << position;
        EXPECT_SAME(KE3(), data);
        EXPECT_SAME(KI3(), index);
    }
}

TEST_F(StoredCards, AHeadReadGivesTheSearchedFieldsAndLeavesTheBuffer) {
    EXPECT_TRUE(SeekEntry(*Cards, 3).isOk());
    ASSERT_TRUE(ReadEntry(*Cards).isOk());
    const LetterRecord buffer = Cards->record;
    EXPECT_TRUE(SeekEntry(*Cards, 1).isOk());
    LetterRecord head{};
    ASSERT_TRUE(ReadEntryHead(*Cards, head).isOk());
    EXPECT_EQ(head.date.get(), cards[1].date);
    EXPECT_EQ(head.recipient.str(), cards[1].recipient);
    EXPECT_EQ(head.attention.str(), cards[1].attention);
    EXPECT_EQ(head.fax.str(), cards[1].fax);
    EXPECT_EQ(head.phone.str(), cards[1].phone);
    EXPECT_EQ(head.pages.str(), cards[1].pages);
    EXPECT_EQ(head.lines[0].str(), "");
    EXPECT_EQ(head.street.str(), "");
    EXPECT_EQ(std::memcmp(&buffer, &Cards->record, sizeof buffer), 0);
    // The position moved on by one entry, as ReadEntry moves it.
    ASSERT_TRUE(ReadEntryHead(*Cards, head).isOk());
    EXPECT_EQ(head.recipient.str(), cards[2].recipient);
    EXPECT_TRUE(CloseCardFile(Cards, true).isOk());

    // A data file that ends inside the last card: that card cannot be read.
    std::string data = KE3();
    const std::string index = KI3();
    dir.write("ZETT.KE3", data.substr(0, data.size() - 100));
    dir.write("ZETT.KI3", index);
    Open();
    EXPECT_TRUE(SeekEntry(*Cards, 3).isOk());
    EXPECT_EQ(ReadEntryHead(*Cards, head).code(), 100);
    EXPECT_TRUE(SeekEntry(*Cards, 2).isOk());
    EXPECT_TRUE(ReadEntryHead(*Cards, head).isOk());
}

// The search through many cards (read on several threads in stretches)
// finds the first match from its start in index order, and ends with
// nothing found at a card that cannot be read before it.
TEST_F(CardFileTest, FindEntryHeadFindsTheFirstMatchInIndexOrder) {
    constexpr int kCount = 3000;  // more than the first stretches, which one thread reads
    struct Case {
        std::vector<int> matches;  // positions whose card holds the text
        int unreadable;            // a position naming a record outside the data file, or -1
        int32_t from;
        int32_t found;
    };
    const Case cases[] = {
        {{0}, -1, 0, 0},
        {{kCount - 1}, -1, 0, kCount - 1},
        {{1500, 2500}, -1, 0, 1500},
        {{1500, 2500}, -1, 1501, 2500},
        {{1500, 2500}, -1, 2501, -1},
        {{2500}, 2000, 0, -1},
        {{2500}, 2600, 0, 2500},
        {{}, -1, 0, -1},
        {{5}, -1, kCount, -1},
    };
    for (const Case& c : cases) {
        std::string data;
        std::vector<std::pair<int32_t, int32_t>> index;
        // Records lie in reverse index order, so that the search cannot
        // rely on the order on disk.
        for (int i = 0; i < kCount; ++i) {
            int position = kCount - 1 - i;
            bool match = std::find(c.matches.begin(), c.matches.end(), position) != c.matches.end();
            data += HandRecord(Card(match ? "Firma Treffer" : "Karte " + std::to_string(position), 100));
        }
        for (int position = 0; position < kCount; ++position)
            index.push_back({position == c.unreadable ? kCount + 7 : kCount - 1 - position, 100});
        dir.write("ZETT.KE3", data);
        dir.write("ZETT.KI3", HandIndex(index));
        Open();
        int32_t found = -2;
        auto matches = [](const LetterRecord& head) { return head.recipient.str() == "Firma Treffer"; };
        EXPECT_TRUE(FindEntryHead(*Cards, c.from, matches, found).isOk());
        EXPECT_EQ(found, c.found) << "from " << c.from << ", unreadable " << c.unreadable;
        EXPECT_TRUE(CloseCardFile(Cards, true).isOk());
    }
}

TEST_F(StoredCards, RemovalsShortenTheIndexAndKeepTheData) {
    const std::string data = KE3();
    EXPECT_TRUE(SeekEntry(*Cards, 3).isOk());  // the last entry
    EXPECT_EQ(RemoveEntry(*Cards).code(), 0);
    EXPECT_SAME(KI3(), HandIndex({{0, today - 10}, {1, today - 7}, {2, today - 4}}));
    EXPECT_TRUE(SeekEntry(*Cards, 1).isOk());  // in the middle
    EXPECT_TRUE(RemoveEntry(*Cards).isOk());
    EXPECT_SAME(KI3(), HandIndex({{0, today - 10}, {2, today - 4}}));
    EXPECT_TRUE(SeekEntry(*Cards, 0).isOk());
    EXPECT_TRUE(RemoveEntry(*Cards).isOk());
    EXPECT_SAME(KI3(), HandIndex({{2, today - 4}}));
    EXPECT_TRUE(SeekEntry(*Cards, 0).isOk());  // entry 0 of a one-entry index
    EXPECT_EQ(RemoveEntry(*Cards).code(), 0);
    EXPECT_SAME(KI3(), "");
    EXPECT_TRUE(SeekEntry(*Cards, 0).isOk());  // nothing left to remove
    EXPECT_EQ(RemoveEntry(*Cards).code(), 0);
    EXPECT_SAME(KI3(), "");
    EXPECT_SAME(KE3(), data);
    EXPECT_EQ(EntryCount(*Cards), 0);
}

TEST_F(StoredCards, PositionsPastTheEndAreRefused) {
    const std::string data = KE3(), index = KI3();
    EXPECT_TRUE(SeekEntry(*Cards, 4).isOk());
    EXPECT_EQ(RemoveEntry(*Cards).code(), 100);
    EXPECT_TRUE(SeekEntry(*Cards, 0).isOk());  // no ReadEntry before: nothing to store in place
    EXPECT_EQ(StoreRecord(*Cards, false).code(), 100);
    EXPECT_NE(SeekEntry(*Cards, -1).code(), 0);
    EXPECT_SAME(KE3(), data);
    EXPECT_SAME(KI3(), index);
}

TEST_F(StoredCards, CardsSurviveClosingAndOpeningAgain) {
    EXPECT_EQ(CloseCardFile(Cards, false).code(), 0);
    EXPECT_EQ(Cards->opened, 0);
    (void)CloseCardFile(Cards, true);  // closed already: frees the object
    Open();
    EXPECT_EQ(Recipients(), (std::vector<std::string>{"Karte 0", "Karte 1", "Karte 2", "Karte 3"}));
    EXPECT_TRUE(SeekEntry(*Cards, 1).isOk());
    ASSERT_TRUE(ReadEntry(*Cards).isOk());
    EXPECT_SAME(std::string(reinterpret_cast<const char*>(&Cards->record), sizeof(LetterRecord)), HandRecord(cards[1]));
}

TEST_F(CardFileTest, AMissingIndexIsRebuiltFromTheData) {
    const HandCard a = Card("A", 300), b = Card("B", 100), c = Card("C", 300), d = Card("D", 200);
    const std::string data = HandRecord(a) + HandRecord(b) + HandRecord(c) + HandRecord(d) + "partial";
    dir.write("ZETT.KE3", data);
    Open();
    EXPECT_SAME(KE3(), data);  // never emptied
    EXPECT_SAME(KI3(), HandIndex({{1, 100}, {3, 200}, {0, 300}, {2, 300}}));
    EXPECT_EQ(Recipients(), (std::vector<std::string>{"B", "D", "A", "C"}));
}

TEST_F(CardFileTest, AMissingDataFileStartsBothFilesEmpty) {
    dir.write("ZETT.KI3", HandIndex({{0, 5}, {1, 6}}));
    Open();
    EXPECT_EQ(EntryCount(*Cards), 0);
    EXPECT_SAME(KE3(), "");
    EXPECT_SAME(KI3(), "");
}

TEST_F(CardFileTest, FilesNamedInLowerCaseAreFoundAndKeepTheirNames) {
    dir.write("zett.ke3", HandRecord(Card("Klein", 50)));
    dir.write("zett.ki3", HandIndex({{0, 50}}));
    Open();
    StoreNew(Card("Neu", 40));
    EXPECT_FALSE(dir.exists("ZETT.KI3"));
    EXPECT_FALSE(dir.exists("ZETT.KE3"));
    EXPECT_SAME(dir.read("zett.ki3"), HandIndex({{1, 40}, {0, 50}}));
    EXPECT_EQ(Recipients(), (std::vector<std::string>{"Neu", "Klein"}));
}

TEST_F(CardFileTest, AnotherOpenErrorClosesBothFiles) {
    mkdir(dir.file("ZETT.KE3").c_str(), 0755);
    EXPECT_EQ(OpenCardFile("ZETT", Cards).code(), 5);
    EXPECT_EQ(Cards->opened, 0);
    EXPECT_EQ(ReadEntry(*Cards).code(), 103);
    ClearRecord(*Cards);
    EXPECT_EQ(StoreRecord(*Cards, true).code(), 103);  // fails, and creates nothing
    EXPECT_FALSE(dir.exists("ZETT.KI3"));
    EXPECT_FALSE(dir.exists("ZETT.KI$"));
}

// Damaged files: reads that cannot be served fail, nothing else goes wrong,
// and reading writes nothing.
TEST_F(CardFileTest, DamagedFilesAreReadWithoutHarm) {
    HandCard longStrings = Card("Lang", 100);
    std::string bad = HandRecord(longStrings);
    bad[4] = static_cast<char>(200);                                                // recipient length above 50
    bad[259 + 81 * 70] = static_cast<char>(255);                                    // last line length above 80
    bad[6010] = 9;                                                                  // kind outside 1..6
    std::string data = HandRecord(Card("Gut", 50)) + bad + std::string(1000, 'x');  // ends inside a record
    std::string index = HandIndex({{0, 50}, {1, 100}, {7, 200}, {2, 300}, {-3, 400}}) + "abc";
    dir.write("ZETT.KE3", data);
    dir.write("ZETT.KI3", index);
    Open();
    EXPECT_EQ(EntryCount(*Cards), 5);
    EXPECT_TRUE(SeekEntry(*Cards, 0).isOk());
    ASSERT_TRUE(ReadEntry(*Cards).isOk());
    EXPECT_EQ(Cards->record.recipient.str(), "Gut");
    ASSERT_TRUE(ReadEntry(*Cards).isOk());
    EXPECT_EQ(Cards->record.recipient.len, 50);
    EXPECT_EQ(Cards->record.lines[70].len, 80);
    EXPECT_EQ(Cards->record.kind, 9);
    EXPECT_EQ(ReadEntry(*Cards).code(), 100);  // record 7: past the end of the data
    EXPECT_EQ(Cards->record.kind, 9);          // buffer unchanged
    EXPECT_EQ(ReadEntry(*Cards).code(), 100);  // record 2: the data file ends inside it
    EXPECT_EQ(ReadEntry(*Cards).code(), 100);  // a negative record number
    EXPECT_EQ(ReadEntry(*Cards).code(), 100);  // the three bytes after the last entry
    // A store in place behind a failed read touches nothing.
    EXPECT_TRUE(SeekEntry(*Cards, 2).isOk());
    EXPECT_FALSE(ReadEntry(*Cards).isOk());
    EXPECT_EQ(StoreRecord(*Cards, false).code(), 100);
    EXPECT_TRUE(CloseCardFile(Cards, true).isOk());
    EXPECT_SAME(KE3(), data);
    EXPECT_SAME(KI3(), index);
}

TEST_F(CardFileTest, AStoreOnDamagedFilesKeepsThemUsable) {
    std::string data = HandRecord(Card("Gut", 50)) + std::string(1000, 'x');
    dir.write("ZETT.KE3", data);
    dir.write("ZETT.KI3", HandIndex({{0, 50}}) + "abc");
    Open();
    StoreNew(Card("Neu", 60));
    // The new record takes the place of the broken tail; the index is whole again.
    EXPECT_SAME(KE3(), HandRecord(Card("Gut", 50)) + HandRecord(Card("Neu", 60)));
    EXPECT_SAME(KI3(), HandIndex({{0, 50}, {1, 60}}));
}

TEST_F(CardFileTest, TheBaseNameIsCutTo64Characters) {
    EXPECT_EQ(OpenCardFile(std::string(70, 'A'), Cards).code(), 0);
    EXPECT_TRUE(dir.exists(std::string(64, 'A') + ".KE3"));
    EXPECT_TRUE(dir.exists(std::string(64, 'A') + ".KI3"));
}

}  // namespace
