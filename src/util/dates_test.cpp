/*
 * Checks the conversions between day numbers and calendar dates, then the formatting and parsing
 * of dates by picture strings. One test walks the whole range from 1600 to 3999 against
 * std::chrono, while the others use small tables and single values at the edges. Parsing fills
 * missing parts of a date from global defaults, which InitDates takes from the platform clock, so
 * a test that needs them fixes the clock first and calls InitDates second. The fixture resets this
 * shared state before and after each test.
 */
#include "util/dates.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>

#include "platform/clock.h"

namespace {

using namespace std::chrono;

// Day number 0. Adding n days to it gives the standard library's date for day number n.
constexpr sys_days kDayZero = sys_days{year{1600} / January / 1};

class DatesTest : public ::testing::Test {
protected:
    // DefaultYear and DefaultMonth are globals, so without the reset a test could see the values
    // an earlier one left.
    void SetUp() override { ResetDates(); }
    void TearDown() override {
        // Replaces the date a test may have fixed, so that 1997 or 1994 does not stay in the clock
        // for the next test.
        platform::setFixedDate(0, 0, 0);
        ResetDates();
    }
};

// Every day of the range against the standard library's calendar.
TEST_F(DatesTest, AgreesWithAnIndependentCalendarOverTheWholeRange) {
    // The 2400 years are six cycles of 146097 days, 876582 days in all, so last is 876581. This
    // needs more than 16 bits.
    const DayNumber last = static_cast<DayNumber>((sys_days{year{3999} / December / 31} - kDayZero).count());
    for (DayNumber n = 0; n <= last; ++n) {
        sys_days sd = kDayZero + days{n};
        year_month_day ymd{sd};
        auto d = static_cast<int16_t>(unsigned(ymd.day()));
        auto m = static_cast<int16_t>(unsigned(ymd.month()));
        auto y = static_cast<int16_t>(int(ymd.year()));
        CalendarDate got = DateOf(n);
        // FAIL() leaves the test at once, so a wrong rule reports its first bad day and not
        // hundreds of thousands of them.
        if (got.day != d || got.month != m || got.year != y) FAIL() << "DateOf(" << n << ")";
        if (DayNumberOf(d, m, y) != n) FAIL() << "DayNumberOf " << d << "." << m << "." << y;
        // c_encoding() counts from Sunday as 0 to Saturday as 6, and WeekdayOf has to number the
        // days the same way.
        if (WeekdayOf(n) != int(weekday{sd}.c_encoding())) FAIL() << "WeekdayOf(" << n << ")";
        // Month lengths are compared once a month, on its first day, and the leap year rule once a
        // year, in January.
        if (d == 1) {
            auto lastDay =
                static_cast<int16_t>(unsigned(year_month_day_last{ymd.year() / ymd.month() / std::chrono::last}.day()));
            if (DaysInMonth(m, y) != lastDay) FAIL() << "DaysInMonth " << m << "/" << y;
            if (m == 1 && IsLeapYear(y) != ymd.year().is_leap()) FAIL() << "IsLeapYear " << y;
        }
    }
    EXPECT_EQ(DayNumberOf(31, 12, 3999), last);
    // One day beyond either end of the range has to give BadDate, not a number that merely
    // continues the count.
    EXPECT_EQ(DayNumberOf(1, 1, 4000), BadDate);
    EXPECT_EQ(DayNumberOf(31, 12, 1599), BadDate);
}

TEST_F(DatesTest, KnownDayNumbers) {
    EXPECT_EQ(DayNumberOf(1, 1, 1600), 0);
    EXPECT_EQ(DayNumberOf(1, 2, 1600), 31);
    // January has 31 days, so 29 February is 31 + 28 = 59. 1 March follows as 60 only because 1600
    // is a leap year.
    EXPECT_EQ(DayNumberOf(29, 2, 1600), 59);
    EXPECT_EQ(DayNumberOf(1, 3, 1600), 60);
    // 1 January 1600 was a Saturday, hence 6. The 7 for BadDate lies outside the weekdays 0 to 6.
    EXPECT_EQ(WeekdayOf(0), 6);
    EXPECT_EQ(WeekdayOf(BadDate), 7);
    CalendarDate bad = DateOf(BadDate);
    EXPECT_EQ(bad.day, 0);
    EXPECT_EQ(bad.month, 0);
    EXPECT_EQ(bad.year, 0);
}

// Years below 100 count from 1900: 94 means 1994. Year 0 therefore means 1900, which is no leap
// year, and 29.2.0 is invalid.
TEST_F(DatesTest, InvalidDatesAndTwoDigitYears) {
    struct Case {
        int16_t d, m, y;
        bool valid;
    } cases[] = {
        {0, 1, 1994, false},  {32, 1, 1994, false}, {31, 4, 1994, false}, {1, 0, 1994, false},
        {1, 13, 1994, false}, {29, 2, 1900, false}, {29, 2, 2000, true},  {29, 2, 1996, true},
        {1, 1, 1599, false},  {1, 1, 4000, false},  {5, 3, 94, true},     {29, 2, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidDate(c.d, c.m, c.y), c.valid) << c.d << "." << c.m << "." << c.y;
        // DayNumberOf has to refuse exactly the dates that IsValidDate refuses, so both run over
        // the same table.
        EXPECT_EQ(DayNumberOf(c.d, c.m, c.y) != BadDate, c.valid) << c.d << "." << c.m << "." << c.y;
    }
    EXPECT_EQ(DayNumberOf(5, 3, 94), DayNumberOf(5, 3, 1994));
    EXPECT_EQ(DayNumberOf(1, 1, 0), DayNumberOf(1, 1, 1900));
    EXPECT_EQ(DaysInMonth(2, 96), 29);
    EXPECT_EQ(DaysInMonth(13, 1996), 0);
    EXPECT_FALSE(IsLeapYear(4000));  // the rule's 4000 exception, outside the date range
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_FALSE(IsLeapYear(1900));
}

// Each picture letter gives one character of output. In a number the case of the run's first
// letter chooses the filling, a blank for upper case and a zero for lower case: "Dd" gives " 5"
// and "dD" gives "05". In a name the case counts letter by letter, so "wWWwww" gives "SAMsta". A
// number too long for its run keeps its last digits, so 1994 under a single y is 4.
TEST_F(DatesTest, FormatsPictures) {
    const DayNumber mar5 = DayNumberOf(5, 3, 1994);  // a Saturday
    const DayNumber mar1 = DayNumberOf(1, 3, 1994);  // a Tuesday
    struct Case {
        const char* picture;
        DayNumber n;
        const char* expected;
    } cases[] = {
        {"DD.mm.YYYY", mar5, " 5.03.1994"},
        {"DD.mm.YYYY", DayNumberOf(25, 12, 1999), "25.12.1999"},
        {"DD.mm.YYYY", BadDate, "  .  .    "},
        {"dd nnn yyyy", mar1, "01 M\x84r 1994"},
        {"NNN", mar1, "M\x8ER"},
        {"WWW", mar1, "DIE"},
        {"wwwwwwwwww", mar1, "Dienstag  "},
        {"wWWwww", mar5, "SAMsta"},
        {"nnnnnnnnnnnn", DayNumberOf(1, 9, 2001), "September   "},
        {"dd/mm/yy", mar5, "05/03/94"},
        {"mmmm MMMM", mar5, "0003 MMMM"},
        {"MMMM", mar5, "   3"},
        {"Dd", mar5, " 5"},
        {"dD", mar5, "05"},
        {"DD dd", mar5, "DD 05"},  // the field is the first lower-case run
        {"dd.dd", mar5, "05.dd"},  // a second run stays as it is
        {"Tag: d, Jahr y", mar5, "Tag: 5, Jahr 4"},
        {"x/y", BadDate, "x/ "},
        {"", mar5, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatDate(c.picture, c.n), c.expected) << c.picture;
    // The picture has 50 characters but the result stops at 40: the ten of the date and 30 of the
    // 40 dashes.
    std::string longPicture = "dd.mm.yyyy" + std::string(40, '-');
    EXPECT_EQ(FormatDate(longPicture, mar5), "05.03.1994" + std::string(30, '-'));
}

TEST_F(DatesTest, ParsesPictures) {
    // The order here is year, month, day, the reverse of DayNumberOf.
    platform::setFixedDate(1997, 6, 15);
    // Has to follow setFixedDate, because the defaults are taken at this call and not when a text
    // is parsed.
    InitDates();
    EXPECT_EQ(DefaultYear, 1997);
    EXPECT_EQ(DefaultMonth, 6);
    // A part without a field in the picture comes from the defaults: day 1, month 6 and year 1997.
    // Thus "dd" with "03" is 3 June 1997, and a picture with no fields gives 1 June 1997. A field
    // that is present but blank or unreadable gives BadDate instead.
    struct Case {
        const char* picture;
        const char* text;
        DayNumber expected;
    } cases[] = {
        {"DD.mm.YYYY", " 5.03.1994", DayNumberOf(5, 3, 1994)},
        {"DD.mm.YYYY", "05-03-1994", DayNumberOf(5, 3, 1994)},
        {"DD.mm.YYYY", "29.02.1900", BadDate},
        {"DD.mm.YYYY", "29.02.2000", DayNumberOf(29, 2, 2000)},
        {"DD.mm.YYYY", "5.03.1994", DayNumberOf(1, 6, 1997)},  // one short: all defaults
        {"DD.mm.YYYY", "05.03.  94", DayNumberOf(5, 3, 1994)},
        {"DD.mm.YYYY", "  .03.1994", BadDate},
        {"DD.mm.YYYY", "ab.03.1994", BadDate},
        {"DD.mm.YYYY", "$A.03.1994", DayNumberOf(10, 3, 1994)},
        {"DD.mm.YYYY", "+5.03.1994", DayNumberOf(5, 3, 1994)},
        {"DD.mm.YYYY", "31.04.1994", BadDate},
        {"DD.mm.YYYY", " 5.03.    ", BadDate},  // a blank year is no two-digit year
        {"DD.mm.YYYY", " 5.03.19x4", BadDate},
        {"DD.mm.YYYY", " 5.03. -50", BadDate},
        {"DD.mm.YYYY", " 5.03.   0", DayNumberOf(5, 3, 1900)},
        {"DD.mm.YYYY", " 5.03.  99", DayNumberOf(5, 3, 1999)},
        {"dd nnn yyyy", "01 M\x84r 1994", DayNumberOf(1, 3, 1994)},
        {"dd nnn yyyy", "01 m\x84r 1994", DayNumberOf(1, 3, 1994)},
        {"dd nnn yyyy", "01 Xyz 1994", BadDate},
        {"dd.mm", "24.12", DayNumberOf(24, 12, 1997)},
        {"dd", "03", DayNumberOf(3, 6, 1997)},
        {"yyyy", "2001", DayNumberOf(1, 6, 2001)},
        {"literal", "anythin", DayNumberOf(1, 6, 1997)},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseDate(c.picture, c.text), c.expected) << c.picture << " / " << c.text;
}

TEST_F(DatesTest, FormatAndParseRoundTrip) {
    // 59 and 60 lie on both sides of the end of February 1600, 140000 is 23 April 1983, and the
    // first and last values are the ends of the range.
    for (DayNumber n : {0, 59, 60, 140000, DayNumberOf(31, 12, 3999)})
        EXPECT_EQ(ParseDate("DD.mm.YYYY", FormatDate("DD.mm.YYYY", n)), n);
}

// Numbers that no valid date gives (damaged cards) still format without
// fault, and odd texts parse to BadDate.
TEST_F(DatesTest, OutOfRangeNumbersAndOddTextsAreHarmless) {
    const std::string picture = "DD.mm.YYYY nnn WWW";
    for (DayNumber n : {INT32_MIN, INT32_MIN + 1, -2, DayNumberOf(31, 12, 3999) + 1, INT32_MAX}) {
        // The text keeps the picture's 18 characters whatever the number, so columns on a screen
        // or list would not shift.
        EXPECT_EQ(FormatDate(picture, n).size(), picture.size()) << n;
        // The result is not compared; the call only has to return for numbers this far out.
        WeekdayOf(n);
    }
    // Cutting to ten characters matches the picture's length, so the content of the fields decides
    // and not a difference in length.
    for (const char* text : {"99.99.99999", "--.--.----", "$$.03.1994", "1-.03.1994", "$FFFF.3.19", "32768.3.19"})
        EXPECT_EQ(ParseDate("DD.mm.YYYY", std::string(text).substr(0, 10)), BadDate) << text;
    // -32768 is the lowest value an int16_t holds, so it can be read as a number and has to be
    // refused as a day.
    EXPECT_EQ(ParseDate("dddddd.mm.yyyy", "-32768.03.1994"), BadDate);
}

// The second argument is the width of the name field: names are compared over that many
// characters, without regard to case. With width 2, "Ju" fits both June and July and gives 6.
TEST_F(DatesTest, MonthFromName) {
    EXPECT_EQ(MonthFromName("M\x8ER", 3), 3);
    EXPECT_EQ(MonthFromName("m\x84r", 3), 3);
    EXPECT_EQ(MonthFromName("M\x84r", 3), 3);
    EXPECT_EQ(MonthFromName("Ju", 2), 6);  // the first match wins
    EXPECT_EQ(MonthFromName("dezember", 8), 12);
    EXPECT_EQ(MonthFromName("Mai", 5), 5);  // padded with blanks on both sides
    EXPECT_EQ(MonthFromName("Maix", 5), 0);
    EXPECT_EQ(MonthFromName("Xyz", 3), 0);
}

TEST_F(DatesTest, TodayFollowsTheClock) {
    platform::setFixedDate(1994, 3, 5);
    // Today() asks the clock itself and needs no InitDates before it.
    EXPECT_EQ(Today(), DayNumberOf(5, 3, 1994));
    EXPECT_EQ(DefaultYear, 0);  // only InitDates takes the defaults
    InitDates();
    EXPECT_EQ(DefaultYear, 1994);
    EXPECT_EQ(DefaultMonth, 3);
    ResetDates();
    EXPECT_EQ(DefaultYear, 0);
}

}  // namespace
