// Letter dates: day numbers of the Gregorian calendar from 1 January 1600
// (day 0) to 31 December 3999, the date picture formatter and parser, the
// German month and weekday names and the current date.
//
// A date picture is a text of at most 40 characters. Picture letters, in
// either case: m month number, n month name, d day, y year, w weekday name
// (output only), and "/" for DateSeparator; everything else is a literal.
// Numbers under a lower-case letter are padded with "0", under an upper-case
// letter with blanks; a name under an upper-case letter is written in upper
// case at that position.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

using DayNumber = int32_t;
constexpr DayNumber BadDate = -1;

// Code page 437 texts ("M\x84rz" is März).
extern const char* const MonthNames[12];  // January first
extern const char* const DayNames[7];     // Sunday first

// Two-digit years are taken as 19xx: 1900 is added, and another 100 when the
// result lies below the pivot.
constexpr int16_t CenturyPivot = 1900;
constexpr char DateSeparator = '/';

// The current year and month, taken once at start-up; ParseDate uses them
// for a picture without a year or month field.
extern int16_t DefaultYear;
extern uint8_t DefaultMonth;

bool IsLeapYear(int16_t year);
// 0 for a month outside 1..12.
int16_t DaysInMonth(int16_t month, int16_t year);
bool IsValidDate(int16_t day, int16_t month, int16_t year);
// BadDate for an invalid date.
DayNumber DayNumberOf(int16_t day, int16_t month, int16_t year);

struct CalendarDate {
    int16_t day, month, year;
};
// All zero for BadDate.
CalendarDate DateOf(DayNumber number);
// 0 = Sunday .. 6 = Saturday; 7 for BadDate.
int WeekdayOf(DayNumber number);

std::string FormatDate(std::string_view picture, DayNumber number);
// BadDate when the text does not give a valid date.
DayNumber ParseDate(std::string_view picture, std::string_view text);
// The month whose name matches the text over width characters, ignoring
// case; 0 when none does.
int MonthFromName(std::string_view text, int width);

// The operating system's current date.
DayNumber Today();

// Start-up: DefaultYear and DefaultMonth from the operating system's date.
void InitDates();
// Back to the state before InitDates (for tests).
void ResetDates();
