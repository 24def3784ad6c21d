// The companion command's readers on card files that change or lie: a data
// file that shrinks after it was opened, two entries naming one record, and
// a scan over more records than one thread reads.
#include "cardfile/cardreader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "cardfile/cardcheck.h"
#include "cardfile/cardexport.h"
#include "testcards.h"
#include "testenv.h"
#include "util/dates.h"

namespace {

HandCard Card(int i) {
    HandCard c;
    // 37 and 400 share no factor, so the first 400 cards fall on 400 different days and card 400
    // repeats the date of card 0. Card 1 lies 37 days after 01.03.1994, on 07.04.1994.
    c.date = DayNumberOf(1, 3, 1994) + (i * 37) % 400;
    // The umlaut is one byte in code page 437, so the number starts at offset 10, which the scan
    // test relies on.
    c.recipient = "Empf\x84nger " + std::to_string(i);
    c.kind = static_cast<uint8_t>(1 + i % 6);
    c.lines = {"Zeile " + std::to_string(i)};
    return c;
}

// COUNT cards whose index order is not their file order.
void WriteCards(const TempProgramDir& dir, int count) {
    std::string data;
    std::vector<std::pair<int32_t, int32_t>> order;
    for (int i = 0; i < count; ++i) {
        data += HandRecord(Card(i));
        order.push_back({i, Card(i).date});
    }
    // Pairs are record number and date. The stable sort keeps cards of one date in file order, as
    // IndexForRecords does.
    std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.second < b.second; });
    dir.write("ZETT.KE3", data);
    dir.write("ZETT.KI3", HandIndex(order));
}

// Each test gets a fixture of its own and so a new folder; the program state is reset on both
// sides so that nothing carries over.
class CardReaderTest : public ::testing::Test {
protected:
    void SetUp() override { ResetProgramState(); }
    void TearDown() override { ResetProgramState(); }
    TempProgramDir dir;
};

TEST_F(CardReaderTest, ADataFileThatShrinksWhileReadIsAnErrorForEveryCommand) {
    WriteCards(dir, 300);
    for (const char* what : {"list", "check", "json", "csv"}) {
        SCOPED_TRACE(what);
        // The pass before this one cut the data file short, so each command starts from whole
        // files again.
        WriteCards(dir, 300);
        CardReader reader;
        ASSERT_EQ(reader.open(dir.path()), 0);
        // Leaves 150 whole records and 17 bytes of record 150, while the reader still counts the
        // 300 it found on opening. Reads from there on come up short.
        std::filesystem::resize_file(dir.file("ZETT.KE3"), 6113 * 150 + 17);
        std::ostringstream out, warnings;
        uint16_t r = 0;
        if (std::string(what) == "list") r = WriteCardList(reader, out, warnings);
        else if (std::string(what) == "check") r = CheckCardFile(reader).readError;
        else
            r = WriteCardExport(reader, std::string(what) == "csv" ? ExportFormat::Csv : ExportFormat::Json, out,
                                warnings);
        EXPECT_EQ(r, 100);
        EXPECT_EQ(out.str(), "");  // nothing half-written
    }
}

TEST_F(CardReaderTest, AScanOverManyRecordsMatchesReadingThemOneByOne) {
    // Enough for several units either way: 3 when parts of records are read, 79 when whole ones
    // are.
    WriteCards(dir, 2500);
    CardReader reader;
    ASSERT_EQ(reader.open(dir.path()), 0);
    std::ostringstream out, warnings;
    ASSERT_EQ(WriteCardList(reader, out, warnings), 0);
    std::string expected;
    for (std::size_t i = 0; i < reader.entries().size(); ++i) {
        LetterRecord r;
        // The expected text is built in index order by single reads, so a record that the threads
        // mixed up or missed would show as a difference.
        ASSERT_TRUE(reader.readRecord(reader.entries()[i].recordNumber.get(), r));
        // The name is spelled anew because the list is UTF-8 while the record holds code page 437;
        // substr(10) keeps just the number.
        expected += std::to_string(i + 1) + ' ' + FormatDate("DD.mm.YYYY", r.date.get()) + "  Empf\u00e4nger " +
                    r.recipient.str().substr(10) + '\n';
    }
    EXPECT_EQ(out.str(), expected);
    EXPECT_EQ(CheckCardFile(reader).problems.size(), 0u);
}

TEST_F(CardReaderTest, CheckReportsTwoEntriesNamingOneRecord) {
    HandCard a = Card(0), b = Card(1);
    dir.write("ZETT.KE3", HandRecord(a) + HandRecord(b));
    // One flipped byte: the second entry names record 0 as well.
    dir.write("ZETT.KI3", HandIndex({{0, a.date}, {0, b.date}}));
    CardReader reader;
    ASSERT_EQ(reader.open(dir.path()), 0);
    CardCheck check = CheckCardFile(reader);
    ASSERT_EQ(check.problems.size(), 2u);
    EXPECT_EQ(check.problems[0], "card 2: date key 07.04.1994 differs from the card's date 01.03.1994");
    // Cards are counted from 1 in index order, records from 0 in file order. The second entry is
    // at fault on both counts: its date is that of card b, and its record is already taken.
    EXPECT_EQ(check.problems[1], "card 2: record 0 is named by card 1 too");
}

TEST_F(CardReaderTest, AFifoInPlaceOfTheCardFileIsRefusedNotWaitedFor) {
    ASSERT_EQ(mkfifo(dir.file("ZETT.KE3").c_str(), 0644), 0);
    CardReader reader;
    // The FIFO has to count as an existing file: taken for a missing one, with no index there
    // either, open would return 0.
    EXPECT_EQ(reader.open(dir.path()), 5);
}

}  // namespace

namespace {

TEST(ExportDate, IsTheDatePictureDDmmYYYYForEveryDay) {
    for (DayNumber n = -2; n <= DayNumberOf(31, 12, 3999) + 2; ++n) {
        // Days outside the range must give the same text as BadDate; the loop goes two days beyond
        // each end to cover both edges.
        DayNumber shown = n < 0 || n > DayNumberOf(31, 12, 3999) ? BadDate : n;
        ASSERT_EQ(ExportDate(n), FormatDate("DD.mm.YYYY", shown)) << n;
    }
}

}  // namespace
