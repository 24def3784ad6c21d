/*
 * Checks the text LetterListLine builds for a list item and the card it leaves in the record
 * buffer. The fixture opens a hand-made data file and index as Cards, and the tests call through
 * Line. The buffer outlives each call, so the last test depends on call order.
 */
#include <gtest/gtest.h>

#include <string>

#include "cardfile/cardfile.h"
#include "letter/letterform.h"
#include "testcards.h"
#include "testenv.h"
#include "util/dates.h"

class LetterListLineTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        HandCard first, second;
        first.date = DayNumberOf(5, 3, 1994);
        first.recipient = "M\x81ller GmbH";
        second.date = DayNumberOf(24, 12, 1995);
        second.recipient = std::string(50, 'r');
        // The third entry points past the data file.
        dir->write("ZETT.KE3", HandRecord(first) + HandRecord(second));
        // Three entries let item 3 pass the range check and fail only at the read; item 4 is past
        // the end.
        dir->write("ZETT.KI3", HandIndex({{0, first.date}, {1, second.date}, {9, second.date}}));
        EXPECT_TRUE(OpenCardFile("ZETT", Cards).isOk());
    }
    std::string Line(uint16_t index, uint8_t left, uint8_t right) {
        PString<80> line{};
        // Starts non-empty so that the check below proves it was cleared.
        std::string second = "left over";
        LetterListLine(index, left, right, line, second);
        EXPECT_EQ(second, "");
        return line.str();
    }
};

// Columns 5 and 75 leave 75 - 5 - 1 = 69 characters: 13 up to the recipient, 11 for the name, 45
// blanks.
TEST_F(LetterListLineTest, DateAndRecipientPaddedToTheWindow) {
    struct Case {
        const char* what;
        uint16_t index;
        uint8_t left, right;
        std::string line;
    } cases[] = {
        {"the letter list's window", 1, 5, 75, "  5.03.1994  M\x81ller GmbH" + std::string(45, ' ')},
        {"a narrow window does not cut the line", 2, 5, 30, " 24.12.1995  " + std::string(50, 'r')},
        {"a window wider than the screen: cut to 78", 2, 1, 100,
         " 24.12.1995  " + std::string(50, 'r') + std::string(15, ' ')},
        {"past the last card: blanks", 4, 5, 75, std::string(69, ' ')},
        {"item 0: blanks", 0, 5, 75, std::string(69, ' ')},
    };
    for (const Case& c : cases) EXPECT_EQ(Line(c.index, c.left, c.right), c.line) << c.what;
}

TEST_F(LetterListLineTest, ReadsTheCardIntoTheRecordBuffer) {
    Line(2, 5, 75);
    EXPECT_EQ(Cards->record.date.get(), DayNumberOf(24, 12, 1995));
    // A card that cannot be read shows what the buffer held before.
    Line(1, 5, 75);
    // Holds in either evaluation order, as card 1 is already in the buffer.
    EXPECT_EQ(Line(3, 5, 75), Line(1, 5, 75));
    EXPECT_EQ(Cards->record.recipient.str(), "M\x81ller GmbH");
}
