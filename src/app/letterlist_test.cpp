#include "app/letterlist.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cardfile/cardfile.h"
#include "platform/atomicfile.h"
#include "platform/clock.h"
#include "platform/keywords.h"
#include "platform/headless.h"
#include "runtime/catalogue.h"
#include "runtime/ioerrortext.h"
#include "runtime/programdir.h"
#include "testcards.h"
#include "tuitest.h"
#include "tui/keyboard.h"
#include "tui/picklist.h"
#include "tui/screen.h"
#include "util/dates.h"
#include "util/textutil.h"

using platform::screenAttr;
using platform::screenChar;
using platform::screenRow;
using platform::screenText;

namespace {

const DayNumber kFirstDay = DayNumberOf(1, 3, 1994);

std::string Recipient(int k) {
    char s[32];
    std::snprintf(s, sizeof s, "Empf\x84nger %02d", k);
    return s;
}

// Cards 1..n in date order, one day apart; card k is record k - 1.
std::vector<HandCard> NumberedCards(int n) {
    std::vector<HandCard> cards;
    for (int k = 1; k <= n; ++k) {
        HandCard c;
        c.date = kFirstDay + k;
        c.recipient = Recipient(k);
        c.fax = "0221 4711";
        c.pages = "1";
        c.lines = {"Sehr geehrte Damen und Herren,"};
        cards.push_back(c);
    }
    return cards;
}

// The list line of a card as the list shows it, without the padding.
std::string LineOf(const HandCard& c) { return " " + FormatDate("DD.mm.YYYY", c.date) + "  " + c.recipient; }

std::string RecipientOfRecord(const std::string& ke3, int record) {
    std::size_t at = static_cast<std::size_t>(record) * 6113 + 4;
    return ke3.substr(at + 1, static_cast<uint8_t>(ke3[at]));
}

}  // namespace

class LetterListTest : public TuiTest {
protected:
    void WriteCards(const std::vector<HandCard>& cards) {
        std::string ke3;
        std::vector<std::pair<int32_t, int32_t>> index;
        for (std::size_t i = 0; i < cards.size(); ++i) {
            ke3 += HandRecord(cards[i]);
            index.push_back({static_cast<int32_t>(i), cards[i].date});
        }
        dir->write("ZETT.KE3", ke3);
        dir->write("ZETT.KI3", HandIndex(index));
    }
    void Keys(std::initializer_list<uint16_t> keys) {
        for (uint16_t k : keys) machine->key(k);
    }
    void Type(const std::string& text) {
        for (char c : text) machine->key(static_cast<uint8_t>(c));
    }
    void Search(const std::string& text) {
        Keys({KeyWord::F4});
        Type(text);
        Keys({KeyWord::Enter});
    }
    void Check(std::function<void()> f) { machine->action(std::move(f)); }
    // Runs the screen on the script; it must end with the script used up.
    void RunList() {
        RunLetterList();
        EXPECT_TRUE(machine->scriptEmpty());
        EXPECT_EQ(WindowDepth(), 0);
        EXPECT_EQ(Cards, nullptr);
    }

    // The frame rows of the list window: the rows whose column 5 holds
    // the top and the bottom corner.
    std::pair<int, int> FrameRows() {
        int top = 0, bottom = 0;
        for (int y = 2; y <= 24; ++y) {
            if (screenChar(5, y) == uint8_t(kFrameTopLeft) && screenChar(75, y) == uint8_t(kFrameTopRight)) top = y;
            if (screenChar(5, y) == uint8_t(kFrameBottomLeft) && screenChar(75, y) == uint8_t(kFrameBottomRight))
                bottom = y;
        }
        return {top, bottom};
    }
    bool BarOn(int row) { return screenAttr(10, row) == (BoxBackground | SelectionColour); }
    // The row that carries the bar inside the window, 0 for none.
    int BarRow() {
        for (int y = 2; y <= 24; ++y)
            if (BarOn(y)) return y;
        return 0;
    }
    std::string ListText(int row, const HandCard& c) { return screenText(6, row, static_cast<int>(LineOf(c).size())); }
};

TEST_F(LetterListTest, WindowFollowsTheCardCount) {
    struct Case {
        int cards, top, bottom;
    } cases[] = {{0, 6, 7}, {1, 6, 8}, {5, 6, 12}, {10, 6, 17}, {11, 3, 15}, {17, 3, 21}, {18, 3, 22}, {30, 3, 22}};
    for (const Case& c : cases) {
        auto cards = NumberedCards(c.cards);
        WriteCards(cards);
        std::pair<int, int> frame;
        std::string header, keyLine, first, last;
        char downMark = 0;
        Check([&] {
            frame = FrameRows();
            header = screenRow(frame.first);
            keyLine = screenRow(25);
            if (c.cards > 0) {
                first = ListText(frame.first + 1, cards[0]);
                int shown = std::min(c.cards, 18);
                last = ListText(frame.first + shown, cards[static_cast<std::size_t>(shown - 1)]);
            }
            downMark = static_cast<char>(screenChar(70, frame.second));
        });
        Keys({KeyWord::F10});
        RunList();
        EXPECT_EQ(frame, std::make_pair(c.top, c.bottom)) << c.cards << " cards";
        EXPECT_NE(header.find(Message(899)), std::string::npos) << c.cards;
        EXPECT_EQ(keyLine.substr(0, 10), " F1 Hilfe ") << c.cards;
        if (c.cards > 0) {
            EXPECT_EQ(first, LineOf(cards[0])) << c.cards;
            EXPECT_EQ(last, LineOf(cards[static_cast<std::size_t>(std::min(c.cards, 18) - 1)])) << c.cards;
        }
        // Only a list that scrolls shows that more cards follow.
        EXPECT_EQ(downMark == '\x19', c.cards > 18) << c.cards;
    }
}

TEST_F(LetterListTest, TheScreenLeavesEverythingAsItFoundIt) {
    WriteCards(NumberedCards(3));
    PushHelpTopic(12);
    auto before = ScreenBytes();
    Keys({KeyWord::Down, KeyWord::Esc});
    RunList();
    EXPECT_EQ(HelpTopic, 12);
    EXPECT_EQ(ScreenBytes(), before);
}

TEST_F(LetterListTest, AnEmptyCardFileTakesOnlyItsKeys) {
    WriteCards({});
    // Keys that would open a box or the form on a list with cards; if one
    // of them acted, the F10 at the end would be eaten and the script run
    // dry. F6 and F7 find no card.
    Keys({KeyWord::Enter, KeyWord::F3, KeyWord::F4, KeyWord::F5, KeyWord::F9, KeyWord::CtrlF2, '+', '-', 'a',
          KeyWord::Down});
    machine->click(30, 6);
    Keys({KeyWord::F6, KeyWord::F7, KeyWord::F10});
    RunList();
    EXPECT_EQ(dir->read("ZETT.KI3"), "");
    EXPECT_EQ(dir->read("ZETT.KE3"), "");

    // Esc leaves as well.
    Keys({KeyWord::Esc});
    RunList();

    // F2 writes the first letter; the list then shows it.
    std::pair<int, int> frame;
    std::string line;
    Keys({KeyWord::F2, KeyWord::Down});
    Type("Neu");
    Keys({KeyWord::F10});
    Check([&] {
        frame = FrameRows();
        line = screenText(19, 7, 3);
    });
    Keys({KeyWord::F10});
    RunList();
    EXPECT_EQ(frame, std::make_pair(6, 8));
    EXPECT_EQ(line, "Neu");
    std::string ke3 = dir->read("ZETT.KE3");
    ASSERT_EQ(ke3.size(), 6113u);
    EXPECT_EQ(RecipientOfRecord(ke3, 0), "Neu");
    EXPECT_EQ(dir->read("ZETT.KI3").size(), 8u);
}

TEST_F(LetterListTest, EveryOpeningKeyOpensTheSelectedCardInPlace) {
    struct Case {
        const char* what;
        uint16_t key;  // 0: a click on the card's row
    } cases[] = {{"Enter", KeyWord::Enter}, {"+", '+'},          {"F5", KeyWord::F5}, {"F6", KeyWord::F6},
                 {"F7", KeyWord::F7},       {"F9", KeyWord::F9}, {"click", 0}};
    for (const Case& c : cases) {
        auto cards = NumberedCards(5);
        WriteCards(cards);
        std::string index = dir->read("ZETT.KI3");
        if (c.key) Keys({KeyWord::Down, KeyWord::Down, c.key});
        else machine->click(30, 9);  // the third card's row
        // On the form: to the recipient, a letter in front, store.
        Keys({KeyWord::Down, 'Q', KeyWord::F10});
        int bar = 0;
        Check([&] { bar = BarRow(); });
        Keys({KeyWord::F10});
        RunList();
        // The changed card is appended; its entry, in the same place, names it.
        std::string ke3 = dir->read("ZETT.KE3");
        EXPECT_EQ(ke3.size(), 6 * 6113u) << c.what;
        EXPECT_EQ(RecipientOfRecord(ke3, 5), "Q" + Recipient(3)) << c.what;
        EXPECT_EQ(RecipientOfRecord(ke3, 2), Recipient(3)) << c.what;
        std::string changed = index;
        changed[16] = 5;
        EXPECT_EQ(dir->read("ZETT.KI3"), changed) << c.what;
        EXPECT_EQ(bar, 9) << c.what << ": the list stays on the card";
    }
}

TEST_F(LetterListTest, NewAndCopyStoreNewCardsAndRebuildTheList) {
    struct Case {
        const char* what;
        std::initializer_list<uint16_t> keys;
        std::string recipient;  // of the new card
    } cases[] = {
        {"F2", {KeyWord::F2, KeyWord::Down, 'X', KeyWord::F10}, "X"},
        {"- like F2", {'-', KeyWord::Down, 'X', KeyWord::F10}, "X"},
        {"Ctrl-F2 copies the selected card", {KeyWord::Down, KeyWord::CtrlF2, KeyWord::F10}, Recipient(2)},
    };
    platform::setFixedDate(1994, 3, 3);  // the date of the second card
    for (const Case& c : cases) {
        auto cards = NumberedCards(5);
        WriteCards(cards);
        std::string before = dir->read("ZETT.KE3");
        Keys(c.keys);
        std::pair<int, int> frame;
        std::string third;
        Check([&] {
            frame = FrameRows();
            third = screenText(19, 9, static_cast<int>(c.recipient.size()));
        });
        Keys({KeyWord::F10});
        RunList();
        std::string ke3 = dir->read("ZETT.KE3");
        ASSERT_EQ(ke3.size(), 6 * 6113u) << c.what;
        EXPECT_EQ(ke3.substr(0, before.size()), before) << c.what;
        EXPECT_EQ(RecipientOfRecord(ke3, 5), c.recipient) << c.what;
        // A copy keeps the date of its card and stands behind it.
        std::string index = dir->read("ZETT.KI3");
        ASSERT_EQ(index.size(), 48u) << c.what;
        EXPECT_EQ(index[16], 5) << c.what << ": the new card is the third";
        EXPECT_EQ(frame, std::make_pair(6, 13)) << c.what << ": the window grew";
        EXPECT_EQ(third, c.recipient) << c.what;
    }
}

TEST_F(LetterListTest, RemovingAsksAndOnlyYesRemoves) {
    struct Case {
        const char* what;
        std::initializer_list<uint16_t> moves;
        uint16_t answer;
        int removed;  // 0-based position, -1 none
        int barRow;   // after the removal
    } cases[] = {
        {"J removes the selected card", {KeyWord::Down}, 'J', 1, 8},
        {"j too", {KeyWord::Down}, 'j', 1, 8},
        {"N keeps it", {KeyWord::Down}, 'N', -1, 8},
        {"the last card removed: the bar on the new last one", {KeyWord::End}, 'J', 4, 10},
        {"the first card", {}, 'J', 0, 7},
    };
    for (const Case& c : cases) {
        auto cards = NumberedCards(5);
        WriteCards(cards);
        std::string index = dir->read("ZETT.KI3"), ke3 = dir->read("ZETT.KE3");
        Keys(c.moves);
        std::string question;
        Keys({KeyWord::F3});
        Check([&] { question = screenRow(12); });
        machine->key(c.answer);
        int bar = 0;
        std::pair<int, int> frame;
        std::string barLine;
        Check([&] {
            bar = BarRow();
            frame = FrameRows();
            barLine = screenText(6, bar, 30);
        });
        Keys({KeyWord::F10});
        RunList();
        EXPECT_NE(question.find(Message(928)), std::string::npos) << c.what;
        if (c.removed >= 0) index.erase(static_cast<std::size_t>(c.removed) * 8, 8);
        EXPECT_EQ(dir->read("ZETT.KI3"), index) << c.what;
        EXPECT_EQ(dir->read("ZETT.KE3"), ke3) << c.what << ": the data file keeps its records";
        EXPECT_EQ(frame.second, c.removed >= 0 ? 11 : 12) << c.what;
        EXPECT_EQ(bar, c.barRow) << c.what;
        int selected = bar - 7 + (c.removed >= 0 && bar - 7 >= c.removed ? 1 : 0);
        EXPECT_EQ(barLine.substr(0, LineOf(cards[static_cast<std::size_t>(selected)]).size()),
                  LineOf(cards[static_cast<std::size_t>(selected)]))
            << c.what;
    }
}

class LetterListSearchTest : public LetterListTest {
protected:
    // 30 cards; "sucher" stands in the searched fields of cards 3 and 29
    // and in fields that are not searched on cards 5, 10 and 12.
    void SetUp() override {
        LetterListTest::SetUp();
        cards = NumberedCards(30);
        cards[2].attention = "z. Hd. Frau Sucher";
        cards[4].street = "Sucherweg 1";
        cards[9].city = "Suchersdorf";
        cards[11].lines = {"Sucher"};
        cards[28].phone = "Sucher-Telefon";
        WriteCards(cards);
    }
    // The card shown on a window row (3 is the top frame line).
    bool Shows(int row, int card) {
        return ListText(row, cards[static_cast<std::size_t>(card - 1)]) ==
               LineOf(cards[static_cast<std::size_t>(card - 1)]);
    }
    std::vector<HandCard> cards;
};

TEST_F(LetterListSearchTest, FindsAndGoesOnToTheNextMatch) {
    std::string prompt, keyLine;
    Keys({KeyWord::F4});
    Check([&] {
        prompt = screenText(7, 13, 30);
        keyLine = screenRow(25);
    });
    Type("sucher");
    Keys({KeyWord::Enter});
    int bar1 = 0;
    bool firstRow = false;
    Check([&] {
        bar1 = BarRow();
        firstRow = Shows(4, 3) && Shows(21, 20);
    });
    // F4 again, answered yes: the next match after the selected card.
    std::string question;
    Keys({KeyWord::F4});
    Check([&] { question = screenRow(12); });
    Keys({'J'});
    int bar2 = 0;
    bool filled = false;
    Check([&] {
        bar2 = BarRow();
        filled = Shows(4, 13) && Shows(20, 29) && Shows(21, 30);
    });
    // Once more: nothing follows.
    std::string notFound;
    Keys({KeyWord::F4, 'J'});
    Check([&] { notFound = screenRow(12); });
    Keys({KeyWord::Enter});
    // The next F4 asks for a new text at once; Esc there cancels.
    std::string prompt2;
    Keys({KeyWord::F4});
    Check([&] { prompt2 = screenText(7, 13, 30); });
    Keys({KeyWord::Esc});
    int bar3 = 0;
    Check([&] { bar3 = BarRow(); });
    Keys({KeyWord::F10});
    RunList();

    std::string expectedPrompt = Message(930);
    EXPECT_EQ(prompt.substr(0, expectedPrompt.size()), expectedPrompt);
    // The whole key line stays readable beside the editor's insert mark.
    EXPECT_EQ(keyLine.substr(0, Message(898).size() + 1), " " + Message(898));
    EXPECT_EQ(bar1, 4) << "the match on the third card is in the first row";
    EXPECT_TRUE(firstRow);
    EXPECT_NE(question.find(Message(929)), std::string::npos);
    EXPECT_EQ(bar2, 20) << "the 29th card in the 17th row";
    EXPECT_TRUE(filled) << "the window is filled to the last card";
    EXPECT_NE(notFound.find("Kein passender Brief"), std::string::npos);
    EXPECT_EQ(prompt2.substr(0, expectedPrompt.size()), expectedPrompt);
    EXPECT_EQ(bar3, 20) << "a cancelled search changes nothing";
}

TEST_F(LetterListSearchTest, ContinuingAnsweredNoAsksForANewText) {
    Search("sucher");
    Keys({KeyWord::F4, 'N'});
    Type("0221");  // the fax number of every card: the first one matches
    Keys({KeyWord::Enter});
    int bar = 0;
    bool top = false;
    Check([&] {
        bar = BarRow();
        top = Shows(4, 1);
    });
    Keys({KeyWord::F10});
    RunList();
    EXPECT_EQ(bar, 4);
    EXPECT_TRUE(top);
}

TEST_F(LetterListSearchTest, TextsThatMatchNothing) {
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"an empty text", ""},     {"blanks only", "   "},     {"a street", "SUCHERWEG"},
        {"a town", "suchersdorf"}, {"a text line", "geehrte"}, {"nowhere", "Zzzz"},
    };
    for (const Case& c : cases) {
        Keys({KeyWord::End});
        Search(c.text);
        std::string box;
        Check([&] { box = screenRow(12); });
        Keys({KeyWord::Enter});
        int bar = 0;
        Check([&] { bar = BarRow(); });
        Keys({KeyWord::F10});
        RunList();
        EXPECT_NE(box.find("Kein passender Brief"), std::string::npos) << c.what;
        EXPECT_EQ(bar, 21) << c.what << ": the selection stays";
    }
}

TEST_F(LetterListSearchTest, EverySearchedFieldMatchesInCapitals) {
    struct Case {
        const char* what;
        void (*mark)(HandCard&);
    } cases[] = {
        {"recipient", [](HandCard& c) { c.recipient = "M\x81ller & S\x94hne"; }},
        {"attention", [](HandCard& c) { c.attention = "Herr m\x81ller"; }},
        {"fax", [](HandCard& c) { c.fax = "M\x9Aller-Fax"; }},
        {"phone", [](HandCard& c) { c.phone = "m\x81llerphon"; }},
        {"pages", [](HandCard& c) { c.pages = "1 + M\x9ALLER"; }},
    };
    for (const Case& c : cases) {
        cards = NumberedCards(30);
        c.mark(cards[6]);
        WriteCards(cards);
        Search("m\x81ller");  // ü; the card's text may hold Ü or ü
        int bar = 0;
        Check([&] { bar = BarRow(); });
        Keys({KeyWord::F10});
        RunList();
        EXPECT_EQ(bar, 4) << c.what << ": the seventh card in the first row";
    }
}

TEST_F(LetterListTest, ASearchFindsOnlyTheCardsTheListCounts) {
    // A list counts at most 65535 cards. 65537 index entries: all but the
    // last name one ordinary card, and the last two name a card with the
    // text; the last entry is past what the list can count, the one before
    // it is the list's last card.
    std::vector<HandCard> cards = NumberedCards(2);
    cards[1].attention = "Zielkunde";
    std::string ke3 = HandRecord(cards[0]) + HandRecord(cards[1]);
    dir->write("ZETT.KE3", ke3);
    struct Case {
        const char* what;
        int32_t matchPosition;  // the first entry naming the card with the text
        bool found;
    } cases[] = {{"the list's last card", 65534, true}, {"past the list's last card", 65536, false}};
    for (const Case& c : cases) {
        std::vector<std::pair<int32_t, int32_t>> index;
        for (int32_t i = 0; i < 65537; ++i) index.push_back({i >= c.matchPosition ? 1 : 0, kFirstDay + 1});
        dir->write("ZETT.KI3", HandIndex(index));
        Search("zielkunde");
        std::string box, selected;
        int bar = 0;
        Check([&] {
            box = screenRow(12);
            bar = BarRow();
            if (bar > 0) selected = screenText(6, bar, static_cast<int>(LineOf(cards[1]).size()));
        });
        if (!c.found) Keys({KeyWord::Enter});
        Keys({KeyWord::F10});
        RunList();
        EXPECT_EQ(box.find("Kein passender Brief") != std::string::npos, !c.found) << c.what;
        if (c.found) {
            EXPECT_EQ(bar, 21) << c.what << ": the last card on the last row";
            EXPECT_EQ(selected, LineOf(cards[1])) << c.what;
        }
    }
}

TEST_F(LetterListTest, DamagedCardFilesAreShownAndNotWritten) {
    auto cards = NumberedCards(3);
    std::string records;
    for (auto& c : cards) records += HandRecord(c);
    std::string odd = records;
    odd[0] = odd[1] = odd[2] = odd[3] = '\x80';  // a date far out of range
    odd[4] = '\xFF';                             // a recipient longer than its field
    struct Case {
        const char* what;
        std::string ke3, ki3;
        int rows;
        int damaged;  // the position of a card that cannot be read (1-based), 0 none
    } cases[] = {
        {"an index entry past the data file", records,
         HandIndex({{0, cards[0].date}, {7, cards[1].date}, {1, cards[1].date}, {2, cards[2].date}}), 4, 2},
        {"a negative record number", records, HandIndex({{0, cards[0].date}, {-3, cards[1].date}, {2, cards[2].date}}),
         3, 2},
        {"a data file ending inside a record", records.substr(0, 2 * 6113 + 100),
         HandIndex({{0, cards[0].date}, {1, cards[1].date}, {2, cards[2].date}}), 3, 3},
        {"an index ending inside an entry", records,
         HandIndex({{0, cards[0].date}, {1, cards[1].date}}) + std::string("\x02\0\0", 3), 2, 0},
        {"a nonsense date and length byte", odd,
         HandIndex({{0, cards[0].date}, {1, cards[1].date}, {2, cards[2].date}}), 3, 0},
    };
    for (const Case& c : cases) {
        dir->write("ZETT.KE3", c.ke3);
        dir->write("ZETT.KI3", c.ki3);
        std::pair<int, int> frame;
        Check([&] { frame = FrameRows(); });
        // Through every line and a search to the end; nothing is removed.
        Keys({KeyWord::End, KeyWord::Home, KeyWord::PgDn, KeyWord::Up, KeyWord::F3, 'N'});
        Search("zzz");
        Keys({KeyWord::Enter});
        // Enter on the card that cannot be read opens no form, so the F10
        // after it ends the list (a form would take it, and the script
        // would run dry).
        if (c.damaged) {
            Keys({KeyWord::Home});
            for (int i = 1; i < c.damaged; ++i) Keys({KeyWord::Down});
            Keys({KeyWord::Enter});
        }
        Keys({KeyWord::F10});
        RunList();
        EXPECT_EQ(frame, std::make_pair(6, 7 + c.rows)) << c.what;
        EXPECT_TRUE(SameBytes(dir->read("ZETT.KE3"), c.ke3)) << c.what;
        EXPECT_TRUE(SameBytes(dir->read("ZETT.KI3"), c.ki3)) << c.what;
    }
}

namespace {

// The step that fails, with EIO, while armed; "swap index" instead puts a
// folder in place of ZETT.KI3 right after the new index is in place, so
// that it cannot be opened again.
std::string failing;
std::string indexPath;
int FailOrSwap(const char* step) {
    if (failing == "swap index" && std::string(step) == "sync folder") {
        std::rename(indexPath.c_str(), (indexPath + ".weg").c_str());
        std::filesystem::create_directory(indexPath);
        failing.clear();
        return 0;
    }
    return failing == step ? EIO : 0;
}
void PutIndexBack() {
    std::filesystem::remove(indexPath);
    std::rename((indexPath + ".weg").c_str(), indexPath.c_str());
}

}  // namespace

// A removal whose index cannot be written is reported as any failed write
// is; one that is made but cannot be forced to the disk too. Either way the
// list then shows the cards the index holds.
TEST_F(LetterListTest, AFailedRemovalIsReported) {
    struct Case {
        const char* what;
        const char* step;
        int cardsAfter;
    } cases[] = {
        {"the new index cannot be renamed into place", "rename", 5},
        {"the folder cannot be forced to the disk", "sync folder", 4},
    };
    platform::setDurableStepHook(FailOrSwap);
    for (const Case& c : cases) {
        WriteCards(NumberedCards(5));
        Keys({KeyWord::Down, KeyWord::F3});
        Check([&] { failing = c.step; });
        Keys({'J'});
        std::string box;
        std::pair<int, int> frame;
        Check([&] {
            failing.clear();
            box = screenText(3, 23, 70);
        });
        Keys({KeyWord::Space});
        Check([&] { frame = FrameRows(); });
        Keys({KeyWord::F10});
        RunList();
        EXPECT_EQ(box.substr(0, IoErrorText(101).size()), IoErrorText(101)) << c.what;
        EXPECT_EQ(frame, std::make_pair(6, 7 + c.cardsAfter)) << c.what;
        EXPECT_EQ(dir->read("ZETT.KI3").size(), 8u * c.cardsAfter) << c.what;
    }
}

// A letter stored whose new index cannot be opened again: the form closes
// as for any stored letter, and the list says that it cannot read the card
// file instead of showing it empty; once the index can be opened, the list
// shows every card, the new one too.
TEST_F(LetterListTest, AStoredLetterWhoseIndexCannotBeOpenedAgainIsStored) {
    platform::setDurableStepHook(FailOrSwap);
    indexPath = dir->file("ZETT.KI3");
    WriteCards(NumberedCards(5));
    Keys({KeyWord::F2, KeyWord::Down});
    Type("Neu");
    Check([&] { failing = "swap index"; });
    Keys({KeyWord::F10});
    std::string box;
    Check([&] {
        box = screenText(3, 23, 70);
        PutIndexBack();
    });
    Keys({KeyWord::Space});
    std::pair<int, int> frame;
    Check([&] { frame = FrameRows(); });
    Keys({KeyWord::F10});
    RunList();
    EXPECT_EQ(box.substr(0, IoErrorText(5).size()), IoErrorText(5));
    EXPECT_EQ(frame, std::make_pair(6, 13)) << "six cards";
    EXPECT_EQ(dir->read("ZETT.KI3").size(), 48u);
    EXPECT_EQ(RecipientOfRecord(dir->read("ZETT.KE3"), 5), "Neu");
}

TEST_F(LetterListTest, ACardFileThatCannotBeOpenedIsReportedOnce) {
    struct Case {
        const char* what;
        std::string folder;
        int code;
    } cases[] = {
        {"a folder that does not exist", "fehlt/", 3},
        {"ZETT.KE3 is a folder", "", 0},
    };
    for (const Case& c : cases) {
        if (c.folder.empty()) std::filesystem::create_directory(dir->file("ZETT.KE3"));
        ProgramDir = dir->path() + c.folder;
        std::string box, afterBox;
        std::pair<int, int> frame;
        Check([&] { box = screenText(3, 23, 60); });
        Keys({KeyWord::Space});
        Check([&] {
            frame = FrameRows();
            afterBox = screenText(3, 23, 60);
        });
        // A letter written now cannot be stored: the form says so and stays
        // open, Esc and J leave it, and the list is not reported again.
        Keys({KeyWord::F2, KeyWord::Down, 'A', KeyWord::F10, KeyWord::Space, KeyWord::Esc, 'J', KeyWord::F10});
        RunList();
        ProgramDir = dir->path();
        EXPECT_NE(TrimRight(box), "") << c.what;
        if (c.code) { EXPECT_EQ(box.substr(0, IoErrorText(c.code).size()), IoErrorText(c.code)) << c.what; }
        EXPECT_NE(afterBox, box) << c.what << ": the box is closed";
        EXPECT_EQ(frame, std::make_pair(6, 7)) << c.what << ": an empty list";
    }
}

TEST_F(LetterListTest, F8OpensTheSettingsDialog) {
    for (int cards : {0, 3}) {
        WriteCards(NumberedCards(cards));
        bool shown = false;
        Keys({KeyWord::F8});
        Check([&] {
            for (int y = 1; y <= 25; ++y) shown = shown || screenRow(y).find(Message(937)) != std::string::npos;
        });
        // F10 closes the dialog, the next one the list.
        Keys({KeyWord::F10, KeyWord::F10});
        RunList();
        EXPECT_TRUE(shown) << cards << " cards";
    }
}
