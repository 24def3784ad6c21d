#include "letter/letterform.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cardfile/cardfile.h"
#include "config/configfile.h"
#include "exec/runcommand.h"
#include "platform/atomicfile.h"
#include "platform/clock.h"
#include "platform/exitchain.h"
#include "platform/keywords.h"
#include "platform/headless.h"
#include "tui/screen.h"
#include "tuitest.h"
#include "util/dates.h"
#include "util/textutil.h"

using platform::screenAttr;
using platform::screenRow;
using platform::screenText;

namespace {

const DayNumber kToday = DayNumberOf(5, 3, 1994);

std::string Pad(std::string s) { return s.append(s.size() < 70 ? 70 - s.size() : 0, ' '); }

// The step hook's failure, switched by the tests.
const char* failingStep = nullptr;
int FailStep(const char* step) { return failingStep && std::strcmp(step, failingStep) == 0 ? ENOSPC : 0; }

}  // namespace

class LetterFormTest : public TuiTest {
protected:
    void SetUp() override {
        TuiTest::SetUp();
        platform::setFixedDate(1994, 3, 5);
        InitDates();
        ASSERT_EQ(OpenCardFile("ZETT", Cards).code(), 0);
    }
    void TearDown() override {
        failingStep = nullptr;
        TuiTest::TearDown();
    }

    void Keys(std::initializer_list<uint16_t> keys) {
        for (uint16_t k : keys) machine->key(k);
    }
    void Type(const std::string& text) {
        for (char c : text) machine->key(static_cast<uint8_t>(c));
    }
    // Runs the form on a new letter that the caller prepared in the record
    // buffer (after ClearRecord); every scripted step must be used.
    void RunNew() {
        OpenLetterForm(NewLetter, 0);
        EXPECT_TRUE(machine->scriptEmpty());
    }
    void RunExisting(int32_t position) {
        EXPECT_TRUE(SeekEntry(*Cards, position).isOk());
        ASSERT_TRUE(ReadEntry(*Cards).isOk());
        OpenLetterForm(ExistingLetter, position);
        EXPECT_TRUE(machine->scriptEmpty());
    }
    // Scripts a new letter to "Empf" stored with F10, and boxRow to get
    // row 23 (the box that F10 opens) once the script reaches it.
    void StoreNewLetterSeeingTheBox() {
        ClearRecord(*Cards);
        Keys({KeyWord::Enter});
        Type("Empf");
        Keys({KeyWord::F10});
        Look([this] { boxRow = screenRow(23); });
    }
    std::string boxRow;
    void StoreCard(const std::string& recipient, DayNumber date) {
        ClearRecord(*Cards);
        Cards->record.recipient = recipient;
        Cards->record.date.set(date);
        ASSERT_EQ(StoreRecord(*Cards, true).code(), 0);
    }
    std::vector<LetterRecord> Stored() {
        std::vector<LetterRecord> cards;
        for (int32_t i = 0; i < EntryCount(*Cards); ++i) {
            EXPECT_TRUE(SeekEntry(*Cards, i).isOk());
            EXPECT_TRUE(ReadEntry(*Cards).isOk());
            cards.push_back(Cards->record);
        }
        return cards;
    }
    std::vector<std::string> Recipients() {
        std::vector<std::string> r;
        for (const LetterRecord& c : Stored()) r.push_back(c.recipient.str());
        return r;
    }
    // Leaves the form without saving.
    void Discard() { Keys({KeyWord::Esc, 'J'}); }
    void Look(std::function<void()> f) { machine->action(std::move(f)); }
};

TEST_F(LetterFormTest, ShowsTheLetterAndRestoresTheScreen) {
    ClearRecord(*Cards);
    Cards->record.kind = 2;
    Cards->record.recipient = "Firma Schulz";
    Cards->record.city = std::string(50, 'O');  // longer than its field
    Cards->record.lines[0] = "Erste Zeile";
    const std::vector<uint8_t> before = ScreenBytes();
    Look([&] {
        EXPECT_EQ(screenText(2, 3, 24), "Empf\x84nger: Firma Schulz ");
        EXPECT_EQ(screenText(37, 4, 44), "  PLZ/Ort:  " + std::string(30, 'O') + "  ");
        EXPECT_EQ(screenText(7, 8, 28), "Datum:             5.03.1994");
        EXPECT_EQ(screenText(14, 1, 56),
                  "R\x81"
                  "ckruf    Fax   Kurzbrief   Memo   Vermerk   Logo-Brief");
        // Kind 2 is highlighted, the other kinds are not.
        for (int column = 31; column <= 39; ++column)
            EXPECT_EQ(screenAttr(column, 1), BoxBackground | SelectionColour) << column;
        EXPECT_NE(screenAttr(25, 1), BoxBackground | SelectionColour);
        for (int row : {2, 6, 9, 24}) EXPECT_EQ(screenRow(row), std::string(80, '\xC4')) << row;
        EXPECT_EQ(screenText(5, 10, 11), "Erste Zeile");
        EXPECT_EQ(screenText(1, 25, 12), " \x1b\x1a Briefart");  // the kind menu is current
    });
    Discard();
    RunNew();
    EXPECT_EQ(ScreenBytes(), before);
    EXPECT_EQ(EntryCount(*Cards), 0);
    EXPECT_EQ(WindowDepth(), 0);
}

TEST_F(LetterFormTest, DateField) {
    struct Case {
        const char* what;
        const char* typed;
        DayNumber stored;
        int beeps;
        const char* shown;
    } cases[] = {
        {"a valid date is taken", "24.12.1994", DayNumberOf(24, 12, 1994), 0, "24.12.1994"},
        {"month 13 beeps and keeps the date", "05.13.1994", kToday, 1, " 5.03.1994"},
        {"a blank year beeps and keeps the date", "07.04.", kToday, 1, " 5.03.1994"},
        {"a two-digit year is 19xx", "07.04.  94", DayNumberOf(7, 4, 1994), 0, " 7.04.1994"},
    };
    for (const Case& c : cases) {
        ResetCardFile();
        std::remove(dir->file("ZETT.KE3").c_str());
        std::remove(dir->file("ZETT.KI3").c_str());
        EXPECT_TRUE(OpenCardFile("ZETT", Cards).isOk());
        ClearRecord(*Cards);
        int bells = 0;
        machine->click(30, 8);
        Keys({KeyWord::CtrlY});
        Type(c.typed);
        Keys({KeyWord::Enter});
        Look([&] {
            bells = machine->bells;
            EXPECT_EQ(screenText(25, 8, 10), c.shown) << c.what;
        });
        Keys({KeyWord::F10});
        machine->bells = 0;
        RunNew();
        EXPECT_EQ(bells, c.beeps) << c.what;
        ASSERT_EQ(EntryCount(*Cards), 1) << c.what;
        EXPECT_EQ(Stored()[0].date.get(), c.stored) << c.what;
    }
}

TEST_F(LetterFormTest, EnterWalksTheHeaderFieldsInOrder) {
    ClearRecord(*Cards);
    Keys({KeyWord::Enter});  // from the kind menu to the recipient
    for (const char* value : {"Empf", "Zhd", "Str", "Ort", "Fax", "Tel", "2"}) {
        Type(value);
        Keys({KeyWord::Enter});
    }
    Look([] { EXPECT_EQ(CursorRow(), 8); });  // the date
    Keys({KeyWord::Enter});
    Look([] {
        EXPECT_EQ(CursorRow(), 10);  // the first text line
        EXPECT_EQ(CursorColumn(), 5);
    });
    Keys({KeyWord::F10});
    RunNew();
    ASSERT_EQ(EntryCount(*Cards), 1);
    LetterRecord r = Stored()[0];
    EXPECT_EQ(r.recipient.str(), "Empf");
    EXPECT_EQ(r.attention.str(), "Zhd");
    EXPECT_EQ(r.street.str(), "Str");
    EXPECT_EQ(r.city.str(), "Ort");
    EXPECT_EQ(r.fax.str(), "Fax");
    EXPECT_EQ(r.phone.str(), "Tel");
    EXPECT_EQ(r.pages.str(), "2");
    EXPECT_EQ(r.date.get(), kToday);
    EXPECT_EQ(r.kind, 1);
}

TEST_F(LetterFormTest, UpAndDownWrapBetweenKindMenuAndLastLine) {
    ClearRecord(*Cards);
    Cards->record.lines[69] = "Zeile 70";
    const std::string kindKeys = " \x1b\x1a Briefart";
    Look([&] { EXPECT_EQ(screenText(1, 25, 12), kindKeys); });
    Keys({KeyWord::Up});
    Look([] {
        EXPECT_EQ(CursorRow(), 23);
        EXPECT_EQ(screenText(5, 23, 8), "Zeile 70");
        EXPECT_EQ(screenText(5, 10, 8), std::string(8, ' '));  // slot 57
    });
    Keys({KeyWord::Down});
    Look([&] { EXPECT_EQ(screenText(1, 25, 12), kindKeys); });
    Keys({KeyWord::Up, KeyWord::Up});  // to slot 70 and on to slot 69
    Look([] {
        EXPECT_EQ(CursorRow(), 22);
        EXPECT_EQ(screenText(5, 23, 8), "Zeile 70");
    });
    Discard();
    RunNew();
}

TEST_F(LetterFormTest, KindMenu) {
    ClearRecord(*Cards);
    Cards->record.kind = 4;
    std::vector<int> kinds;
    auto record = [&] { Look([&] { kinds.push_back(Cards->record.kind); }); };
    for (int i = 0; i < 3; ++i) {
        Keys({KeyWord::Right});
        record();
    }
    Keys({KeyWord::Left});
    record();
    machine->click(45, 1);  // Memo
    record();
    machine->click(23, 1);  // between two kinds
    record();
    Look([] {
        for (int column = 43; column <= 46; ++column) EXPECT_EQ(screenAttr(column, 1), BoxBackground | SelectionColour);
        EXPECT_NE(screenAttr(60, 1), BoxBackground | SelectionColour);
    });
    // Characters that share their code with a scan code neither save ("D"
    // is 68, F10) nor move ("H" is 72, Up).
    Type("DH=");
    Look([] { EXPECT_EQ(screenText(1, 25, 5), " \x1b\x1a B"); });
    Keys({KeyWord::F10});
    RunNew();
    EXPECT_EQ(kinds, (std::vector<int>{6, 5, 1, 5, 3, 3}));
    ASSERT_EQ(EntryCount(*Cards), 1);
    EXPECT_EQ(Stored()[0].kind, 3);
}

TEST_F(LetterFormTest, TypingPastColumn70MovesTheLastWord) {
    ClearRecord(*Cards);
    std::string first(64, 'a');
    first += " Wort";
    Cards->record.lines[0] = first;
    Cards->record.lines[1] = "zweite";
    machine->click(5, 10);
    Keys({KeyWord::End});
    Type(".");
    Look([] {
        EXPECT_EQ(CursorRow(), 11);
        EXPECT_EQ(CursorColumn(), 5 + 5);  // behind "Wort."
        EXPECT_EQ(screenText(5, 11, 6), "Wort. ");
        EXPECT_EQ(screenText(5, 12, 6), "zweite");
    });
    Type("x");
    Keys({KeyWord::F10});
    RunNew();
    LetterRecord r = Stored()[0];
    EXPECT_EQ(r.lines[0].str(), std::string(64, 'a') + " ");
    EXPECT_EQ(r.lines[1].str(), Pad("Wort.x"));
    EXPECT_EQ(r.lines[2].str(), "zweite");
}

// A character typed into column 70 of a full line: the last word moves to
// the next line and the cursor follows it, without an empty line between.
TEST_F(LetterFormTest, TypingIntoColumn70OfAFullLine) {
    std::string full;
    for (int i = 0; i < 13; ++i) full += "word ";
    ClearRecord(*Cards);
    Cards->record.lines[0] = full + "abcde";
    machine->click(5, 10);
    Keys({KeyWord::End});
    Type("X");
    Look([] {
        EXPECT_EQ(CursorRow(), 11);
        EXPECT_EQ(CursorColumn(), 5 + 5);  // behind the X
    });
    Type("Y");
    Keys({KeyWord::F10});
    RunNew();
    LetterRecord r = Stored()[0];
    EXPECT_EQ(r.lines[0].str(), full);
    EXPECT_EQ(r.lines[1].str(), Pad("abcdXYe"));
    EXPECT_EQ(r.lines[2].len, 0);
}

TEST_F(LetterFormTest, CtrlBJoinsTheParagraph) {
    const std::vector<std::string> paragraph = {"Sehr geehrte Damen und Herren,", "wie besprochen senden wir",
                                                "Ihnen die Unterlagen",           "zur Durchsicht.",
                                                "Bitte melden Sie sich",          "bis Freitag."};
    ClearRecord(*Cards);
    for (std::size_t i = 0; i < paragraph.size(); ++i) Cards->record.lines[i] = paragraph[i];
    Cards->record.lines[7] =
        "Mit freundlichen Gr\xE1\xE1"
        "en";
    machine->click(5, 10);
    Keys({KeyWord::CtrlB, KeyWord::F10});
    RunNew();
    LetterRecord r = Stored()[0];
    std::string words, joined;
    for (const std::string& line : paragraph) words += line + " ";
    int n = 0;
    while (n < 70 && Trim(r.lines[n].str()) != "") {
        EXPECT_LE(TrimRight(r.lines[n].str()).size(), 70u) << n;
        joined += TrimRight(r.lines[n].str()) + " ";
        ++n;
    }
    EXPECT_EQ(joined, words);
    EXPECT_EQ(n, 2);  // 128 characters fill two lines
    EXPECT_EQ(r.lines[n + 1].str(),
              "Mit freundlichen Gr\xE1\xE1"
              "en");
}

TEST_F(LetterFormTest, EnterSplitsBackspaceJoinsCtrlYRemoves) {
    ClearRecord(*Cards);
    Cards->record.lines[0] = "Hallo Welt";
    Cards->record.lines[1] = "zwei";
    machine->click(5, 10);
    Keys({KeyWord::Right, KeyWord::Right, KeyWord::Right, KeyWord::Right, KeyWord::Right, KeyWord::Right,
          KeyWord::Enter});
    Look([] {
        EXPECT_EQ(CursorRow(), 11);
        EXPECT_EQ(CursorColumn(), 5);
        EXPECT_EQ(screenText(5, 10, 7), "Hallo  ");
        EXPECT_EQ(screenText(5, 11, 5), "Welt ");
        EXPECT_EQ(screenText(5, 12, 5), "zwei ");
    });
    Keys({KeyWord::Backspace});
    Look([] {
        EXPECT_EQ(CursorRow(), 10);
        EXPECT_EQ(CursorColumn(), 5 + 5);  // at the join
        EXPECT_EQ(screenText(5, 10, 10), "HalloWelt ");
        EXPECT_EQ(screenText(5, 11, 5), "zwei ");
    });
    Type(" ");
    Keys({KeyWord::Down, KeyWord::CtrlY, KeyWord::F10});
    RunNew();
    LetterRecord r = Stored()[0];
    EXPECT_EQ(r.lines[0].str(), Pad("Hallo Welt"));
    EXPECT_EQ(r.lines[1].str(), Pad(""));  // visited again after the removal
    EXPECT_EQ(r.lines[2].len, 0);
}

TEST_F(LetterFormTest, EscapeAsksWhetherToDiscard) {
    struct Case {
        uint8_t answer;
        bool saved;
    } cases[] = {{'N', true}, {'n', true}, {'J', false}, {'j', false}};
    for (const Case& c : cases) {
        StoreCard("Alt", kToday);
        const std::string data = dir->read("ZETT.KE3"), index = dir->read("ZETT.KI3");
        int32_t last = EntryCount(*Cards) - 1;
        Keys({KeyWord::Enter, KeyWord::CtrlY});
        Type("Neu");
        Keys({KeyWord::Esc, c.answer});
        RunExisting(last);
        EXPECT_EQ(Recipients().back(), c.saved ? "Neu" : "Alt") << c.answer;
        EXPECT_EQ(dir->read("ZETT.KE3") == data, !c.saved) << c.answer;
        // Saved in its place: the same entry, naming the appended record.
        EXPECT_EQ(dir->read("ZETT.KI3") == index, !c.saved) << c.answer;
        EXPECT_EQ(dir->read("ZETT.KI3").size(), index.size()) << c.answer;
    }
}

TEST_F(LetterFormTest, SavingAnExistingLetter) {
    struct Case {
        const char* what;
        DayNumber newDate;
        std::vector<std::string> order;
        std::size_t growth;
    } cases[] = {
        {"a text change stays in place", kToday - 10, {"A", "B*", "C"}, 6113},
        {"a later date moves the letter behind", kToday + 1, {"A", "C", "B*"}, 6113},
        {"an earlier date moves it to the front", kToday - 30, {"B*", "A", "C"}, 6113},
    };
    for (const Case& c : cases) {
        ResetCardFile();
        std::remove(dir->file("ZETT.KE3").c_str());
        std::remove(dir->file("ZETT.KI3").c_str());
        EXPECT_TRUE(OpenCardFile("ZETT", Cards).isOk());
        StoreCard("A", kToday - 20);
        StoreCard("B", kToday - 10);
        StoreCard("C", kToday);
        std::size_t size = dir->read("ZETT.KE3").size();
        machine->click(30, 3);
        Keys({KeyWord::End});
        Type("*");
        machine->click(30, 8);
        Keys({KeyWord::CtrlY});
        Type(FormatDate("dd.mm.yyyy", c.newDate));
        Keys({KeyWord::F10});
        RunExisting(1);
        EXPECT_EQ(Recipients(), c.order) << c.what;
        EXPECT_EQ(dir->read("ZETT.KE3").size(), size + c.growth) << c.what;
    }
}

// A store that fails keeps the form open with everything typed, and the
// box says why: a full disk, whether no space is left or the file size
// limit is reached (which does not end the program), as "Datenträger
// voll!", any other write error by its number. Each case runs in a child
// process, which the file size limit would end.
TEST_F(LetterFormTest, AFailedSaveKeepsTheFormOpenAndSaysWhy) {
    struct Case {
        const char* what;
        const char* step;  // the failing step, or null for the file size limit
        int error;
        const char* text;
    } cases[] = {
        {"no space left", "append", ENOSPC, "Datentr\x84ger voll!"},
        {"a write error", "write", EIO, "Fehler beim Zugriff auf das Laufwerk! Unbekannter Fehler: 101"},
        {"the file size limit", nullptr, 0, "Datentr\x84ger voll!"},
    };
    static const Case* current = nullptr;
    static bool failing = false;
    platform::setDurableStepHook([](const char* step) {
        return failing && current->step && std::strcmp(step, current->step) == 0 ? current->error : 0;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        current = &c;
        int result = RunInChild([&] {
            // The failures of this child are those recorded after the fork.
            const int before = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
            failing = true;
            if (!c.step) {
                // As at the program's start; then a limit below one record.
                platform::installTerminationHandlers();
                rlimit limit{1000, RLIM_INFINITY};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            StoreNewLetterSeeingTheBox();
            Keys({KeyWord::Space});  // closes the error box
            Look([&] {
                EXPECT_EQ(screenText(2, 3, 15), "Empf\x84nger: Empf");
                failing = false;  // room again
                rlimit none{RLIM_INFINITY, RLIM_INFINITY};
                setrlimit(RLIMIT_FSIZE, &none);
            });
            Keys({KeyWord::F10});
            RunNew();
            EXPECT_EQ(boxRow.substr(2, std::strlen(c.text)), c.text);
            EXPECT_EQ(Recipients(), std::vector<std::string>{"Empf"});
            return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() > before;
        });
        EXPECT_EQ(result, 0) << "the child ended with " << result;
    }
}

// A letter stored whose folder cannot be forced to the disk afterwards:
// the box says so, and the form closes, for the letter is in the card file
// (storing it again would store it twice).
TEST_F(LetterFormTest, AStoredLetterNotForcedToTheDiskIsReportedAndNotStoredTwice) {
    platform::setDurableStepHook([](const char* step) { return std::strcmp(step, "sync folder") == 0 ? EIO : 0; });
    StoreNewLetterSeeingTheBox();
    Keys({KeyWord::Space});
    RunNew();
    platform::setDurableStepHook(nullptr);
    EXPECT_NE(boxRow.find("Unbekannter Fehler: 101"), std::string::npos) << boxRow;
    EXPECT_EQ(Recipients(), std::vector<std::string>{"Empf"});
}

// A date change that fails to store (full disk before the card is written,
// or the index cannot be replaced) leaves the index as it was; saving again,
// or setting the date back and saving in place, leaves every other card
// where it was (the index changes either way: the changed card's entry
// names its new record).
TEST_F(LetterFormTest, SavingAgainAfterAFailedDateChange) {
    struct Case {
        const char* what;
        const char* failingStep;
        const char* secondDate;  // typed before the second F10; null keeps the new date
        std::vector<std::string> order;
    } cases[] = {
        {"full disk, saved again", "append", nullptr, {"A", "C", "B*"}},
        {"index not replaced, saved again", "rename", nullptr, {"A", "C", "B*"}},
        {"index not replaced, date set back", "rename", " 5.03.1994", {"A", "B*", "C"}},
    };
    platform::setDurableStepHook(FailStep);
    for (const Case& c : cases) {
        ResetCardFile();
        std::remove(dir->file("ZETT.KE3").c_str());
        std::remove(dir->file("ZETT.KI3").c_str());
        EXPECT_TRUE(OpenCardFile("ZETT", Cards).isOk());
        StoreCard("A", kToday - 20);
        StoreCard("B", kToday);
        StoreCard("C", kToday + 10);
        const std::string index = dir->read("ZETT.KI3");
        failingStep = c.failingStep;
        machine->click(30, 3);
        Keys({KeyWord::End});
        Type("*");
        machine->click(30, 8);
        Keys({KeyWord::CtrlY});
        Type("01.04.1994");
        Keys({KeyWord::F10, KeyWord::Space});
        Look([&] {
            EXPECT_EQ(dir->read("ZETT.KI3"), index) << c.what;
            failingStep = nullptr;
        });
        if (c.secondDate) {
            machine->click(30, 8);
            Keys({KeyWord::CtrlY});
            Type(c.secondDate);
        }
        Keys({KeyWord::F10});
        RunExisting(1);
        EXPECT_EQ(Recipients(), c.order) << c.what;
        EXPECT_EQ(dir->read("ZETT.KI3").size(), index.size()) << c.what;
    }
}

TEST_F(LetterFormTest, ClickOnTheRecipientWhileScrolled) {
    ClearRecord(*Cards);
    Cards->record.lines[0] = "Zeile 1";
    Cards->record.lines[14] = "Zeile 15";
    machine->click(5, 10);
    Keys({KeyWord::PgDn});
    Look([] { EXPECT_EQ(screenText(5, 10, 8), "Zeile 15"); });
    machine->click(20, 3);
    Look([] {
        EXPECT_EQ(screenText(5, 10, 8), "Zeile 1 ");
        EXPECT_EQ(CursorRow(), 3);
        EXPECT_EQ(CursorColumn(), 13);
    });
    Type("Neu");
    machine->click(60, 5);  // the telephone number
    Type("123");
    Keys({KeyWord::F10});
    RunNew();
    LetterRecord r = Stored()[0];
    EXPECT_EQ(r.recipient.str(), "Neu");
    EXPECT_EQ(r.phone.str(), "123");
    EXPECT_EQ(r.lines[0].str(), Pad("Zeile 1"));  // visited before the scroll
    EXPECT_EQ(r.lines[14].str(), Pad("Zeile 15"));
    EXPECT_EQ(r.lines[1].len, 0);  // never visited
}

// After the fax command, from a header field and from a text line (the
// second time by a click on the key line's "F3 Faxen"), the form is back
// cell for cell: characters and colours, the labels of rows 3 to 8 in the
// text colour they were drawn in.
TEST_F(LetterFormTest, TheFormComesBackAsItWasAfterTheFaxCommand) {
    InitExecModule();
    ConfigRecord = DefaultConfigRecord();
    ASSERT_EQ(mkdir(dir->file("fax").c_str(), 0755), 0);
    ConfigRecord.FaxDir = dir->path() + "fax";
    dir->write("fax/BITFAX.BAT", "echo ran >> RUNS.TXT\n");
    ClearRecord(*Cards);
    Cards->record.recipient = "Dr. K. Meier";
    Cards->record.fax = "0221 4711";
    Cards->record.lines[0] = "Guten Tag";
    struct Picture {
        std::vector<uint8_t> cells;
        std::vector<uint8_t> labelColours;  // the first cell of each label on rows 3 to 8
    };
    auto take = [&](Picture& p) {
        return [&] {
            p.cells = ScreenBytes();
            for (auto [column, row] : {std::pair{2, 3}, {40, 3}, {2, 4}, {39, 4}, {2, 5}, {39, 5}, {7, 7}, {7, 8}})
                p.labelColours.push_back(screenAttr(column, row));
        };
    };
    Picture beforeHeader, afterHeader, beforeText, afterText;
    std::string keyLabel;
    Keys({KeyWord::Down});  // the recipient
    Look(take(beforeHeader));
    Keys({KeyWord::F3});
    Look(take(afterHeader));
    for (int i = 0; i < 8; ++i) Keys({KeyWord::Down});  // the first text line
    Look(take(beforeText));
    Look([&] { keyLabel = screenText(29, 25, 8); });
    machine->click(33, 25);
    Look(take(afterText));
    Discard();
    RunNew();
    EXPECT_EQ(keyLabel, "F3 Faxen");
    EXPECT_EQ(dir->read("fax/RUNS.TXT"), "ran\nran\n");
    EXPECT_EQ(beforeHeader.labelColours, std::vector<uint8_t>(8, KeyLineBackground | TextColour));
    EXPECT_EQ(afterHeader.labelColours, beforeHeader.labelColours);
    EXPECT_EQ(afterHeader.cells, beforeHeader.cells);
    EXPECT_EQ(afterText.labelColours, beforeText.labelColours);
    EXPECT_EQ(afterText.cells, beforeText.cells);
}
