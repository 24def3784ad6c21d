/*
 * Converts between calendar dates and day numbers, and between day numbers and text laid out by a
 * picture. FormatDate splits the number with DateOf and WeekdayOf and overwrites the letter runs
 * in a copy of the picture. ParseDate goes the other way: it collects the characters under each
 * run, checks the date and hands it to DayNumberOf. Both conversions count years from 1 March,
 * which puts the leap day at the end of the year. InitDates has to run before pictures without a
 * year or month field are parsed, as they take the defaults it sets.
 */
#include "util/dates.h"

#include <cctype>

#include "platform/clock.h"
#include "util/textutil.h"
#include "util/valinteger.h"

const char* const MonthNames[12] = {
    "Januar", "Februar", "M\x84rz",   "April",   "Mai",      "Juni",
    "Juli",   "August",  "September", "Oktober", "November", "Dezember",
};

const char* const DayNames[7] = {
    "Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag",
};

// With both defaults still 0, a missing year is read as 1900, while a missing month makes the date
// invalid.
int16_t DefaultYear = 0;
uint8_t DefaultMonth = 0;

namespace {

constexpr std::size_t kMaxPicture = 40;

// 32-bit arithmetic that wraps as the original's did, without overflow.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// Turns 85 into 1985 and 0 into 1900. Years from 100 up pass unchanged, so functions that call
// each other can all apply it without harm.
int16_t FullYear(int16_t year) {
    if (year >= 100) return year;
    int y = year + 1900;
    if (y < CenturyPivot) y += 100;
    return static_cast<int16_t>(y);
}

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
bool IsLowerAscii(char c) { return c >= 'a' && c <= 'z'; }
bool IsPictureLetter(char c) {
    char l = Lower(c);
    return l == 'm' || l == 'n' || l == 'd' || l == 'y' || l == 'w';
}

// Start of the field of a letter in a picture: its first lower-case
// occurrence, else its first occurrence in upper case; npos if none.
std::size_t FieldStart(const std::string& pic, char letter) {
    std::size_t lower = pic.find(letter);
    if (lower != std::string::npos) return lower;
    return pic.find(static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
}

// Last position of the run of the letter (either case) that starts at s.
std::size_t FieldEnd(const std::string& pic, std::size_t s, char letter) {
    // letter must be lower case, since the picture characters are lowered before they are
    // compared.
    std::size_t e = s;
    while (e + 1 < pic.size() && Lower(pic[e + 1]) == letter) ++e;
    return e;
}

// Numbers are right-aligned and lose their leading digits when the run is short: 1994 under "yy"
// gives "94", 7 under "mm" gives "07" and under "MM" " 7".
void FillNumber(std::string& out, char letter, int value) {
    std::size_t s = FieldStart(out, letter);
    if (s == std::string::npos) return;
    std::string digits = std::to_string(value);
    std::size_t e = FieldEnd(out, s, letter);
    std::size_t k = digits.size();
    // From the field's last character to the left while the letter continues.
    for (std::size_t i = e + 1; i-- > 0 && Lower(out[i]) == letter;) {
        if (k > 0) out[i] = digits[--k];
        else out[i] = IsLowerAscii(out[i]) ? '0' : ' ';
    }
}

// Names are left-aligned, cut to the run or padded with blanks: Januar under "nnn" gives "Jan",
// under "NNN" "JAN".
void FillName(std::string& out, char letter, std::string_view name) {
    std::size_t s = FieldStart(out, letter);
    if (s == std::string::npos) return;
    std::size_t e = FieldEnd(out, s, letter);
    for (std::size_t i = s; i <= e; ++i) {
        char c = i - s < name.size() ? name[i - s] : ' ';
        out[i] = IsLowerAscii(out[i]) ? c : UpperChar(c);
    }
}

// Separates two failures: a picture without the field, or a text of another length than the
// picture, gives defaultValue, while a blank or unreadable field gives -1. The equal lengths also
// keep text[i] within bounds.
int ReadField(const std::string& pic, const std::string& text, char letter, int defaultValue) {
    std::size_t s = pic.find_first_of(std::string{letter, static_cast<char>(std::toupper(letter))});
    if (s == std::string::npos || text.size() != pic.size()) return defaultValue;
    std::string collected;
    std::size_t i = s;
    for (; i < pic.size() && Lower(pic[i]) == letter; ++i)
        if (text[i] != ' ') collected += text[i];
    // The full width of the field, not the count of collected characters, because blanks were
    // skipped and names are compared over the whole run.
    int runLength = static_cast<int>(i - s);
    if (collected.empty()) return -1;
    if (letter == 'n') {
        int month = MonthFromName(collected, runLength);
        return month == 0 ? -1 : month;
    }
    int16_t value;
    return ValInteger(collected, value) ? value : -1;
}

// width must not be negative, as the cast would make it huge; MonthFromName raises it to 0
// beforehand.
std::string PadOrCut(std::string_view s, int width) {
    std::string r(s.substr(0, static_cast<std::size_t>(width)));
    r.resize(static_cast<std::size_t>(width), ' ');
    return r;
}

}  // namespace

// Expects a full year: 1900 is no leap year, 2000 is one. The 4000 rule has no effect within the
// valid range, which ends at 3999.
bool IsLeapYear(int16_t year) { return year % 4 == 0 && year % 4000 != 0 && (year % 100 != 0 || year % 400 == 0); }

int16_t DaysInMonth(int16_t month, int16_t year) {
    year = FullYear(year);
    switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12: return 31;
    case 4:
    case 6:
    case 9:
    case 11: return 30;
    case 2: return IsLeapYear(year) ? 29 : 28;
    default: return 0;
    }
}

bool IsValidDate(int16_t day, int16_t month, int16_t year) {
    year = FullYear(year);
    return day >= 1 && year >= 1600 && year <= 3999 && month >= 1 && month <= 12 && day <= DaysInMonth(month, year);
}

DayNumber DayNumberOf(int16_t day, int16_t month, int16_t year) {
    if (!IsValidDate(day, month, year)) return BadDate;
    year = FullYear(year);
    // These two months lie before the March-based count: 1 January is 0, 1 February 31 and 29
    // February 59.
    if (year == 1600 && month <= 2) return month == 1 ? day - 1 : day + 30;
    int32_t m, y;
    // March becomes month 0, and January and February become months 10 and 11 of the year before.
    if (month >= 3) {
        m = month - 3;
        y = year - 1600;
    } else {
        m = month + 9;
        y = year - 1601;
    }
    // 400 years have 146097 days and 4 years 1461; (153 * m + 2) / 5 is the number of days before
    // month m. 1 March 1600 gives 0 + 0 + 0 + 1 + 59 = 60, and 1 January 2000 gives 109572 + 36159
    // + 306 + 1 + 59 = 146097.
    return (y / 100) * 146097 / 4 + (y % 100) * 1461 / 4 + (153 * m + 2) / 5 + day + 59;
}

CalendarDate DateOf(DayNumber number) {
    if (number == BadDate) return {0, 0, 0};
    if (number <= 59) {
        if (number <= 30) return {static_cast<int16_t>(number + 1), 1, 1600};
        return {static_cast<int16_t>(number - 30), 2, 1600};
    }
    // Undoes the formula in DayNumberOf by peeling off centuries, years and months in turn. For
    // 60, i is 3, j is 3 and the year 0; then i becomes 2, which gives month 0 and day 1, so 1
    // March 1600.
    int32_t i = Wrap(4 * (int64_t(number) - 59) - 1);
    int32_t j = 4 * ((i % 146097) / 4) + 3;
    int32_t year = 100 * (i / 146097) + j / 1461;
    i = 5 * (((j % 1461) + 4) / 4) - 3;
    int32_t month = i / 153;
    int32_t day = ((i % 153) + 5) / 5;
    // Months 0 to 9 are March to December; 10 and 11 are January and February of the next calendar
    // year.
    if (month < 10) month += 3;
    else {
        month -= 9;
        ++year;
    }
    year += 1600;
    return {static_cast<int16_t>(day), static_cast<int16_t>(month), static_cast<int16_t>(year)};
}

int WeekdayOf(DayNumber number) {
    if (number == BadDate) return 7;
    // The 6 makes day 0, 1 January 1600, a Saturday.
    return Wrap(int64_t(number) + 6) % 7;
}

std::string FormatDate(std::string_view picture, DayNumber number) {
    std::string out(picture.substr(0, kMaxPicture));
    // Picture letters turn into blanks, so an empty date takes up as much room as a real one.
    if (number == BadDate) {
        for (char& c : out) {
            if (IsPictureLetter(c)) c = ' ';
            else if (c == '/') c = DateSeparator;
        }
        return out;
    }
    CalendarDate date = DateOf(number);
    int weekday = WeekdayOf(number);
    // Numbers go in before names, because the fields are searched in the partly filled text and a
    // name such as Dezember contains picture letters. The weekday comes last: no month name
    // contains a w, but Montag contains an n that the month search could find.
    FillNumber(out, 'm', date.month);
    FillNumber(out, 'd', date.day);
    FillNumber(out, 'y', FullYear(date.year));
    FillName(out, 'n', date.month >= 1 && date.month <= 12 ? MonthNames[date.month - 1] : "");
    FillName(out, 'w', weekday >= 0 && weekday <= 6 ? DayNames[weekday] : "");
    for (char& c : out)
        if (c == '/') c = DateSeparator;
    return out;
}

DayNumber ParseDate(std::string_view picture, std::string_view text) {
    std::string pic(picture.substr(0, kMaxPicture));
    std::string txt(text.substr(0, kMaxPicture));
    // A month name takes precedence over a month number. 0 means that no name was read, while an
    // unknown name gives -1, which skips the number field and fails the validity check.
    int month = ReadField(pic, txt, 'n', 0);
    if (month == 0) month = ReadField(pic, txt, 'm', DefaultMonth);
    int day = ReadField(pic, txt, 'd', 1);
    int year = ReadField(pic, txt, 'y', DefaultYear);
    // A blank or unreadable year field (-1) and a negative year give no
    // date: only a year of 0 to 99 is read as a two-digit year.
    if (year < 0) return BadDate;
    auto d = static_cast<int16_t>(day), m = static_cast<int16_t>(month), y = static_cast<int16_t>(year);
    if (!IsValidDate(d, m, y)) return BadDate;
    return DayNumberOf(d, m, y);
}

int MonthFromName(std::string_view text, int width) {
    if (width < 0) width = 0;
    // Both sides are cut or padded to the same width, and the first match wins: "Ju" over 2
    // characters gives 6, "Jul" over 3 gives 7.
    std::string wanted = UpperCase(PadOrCut(text.substr(0, kMaxPicture), width));
    for (int i = 0; i < 12; ++i)
        if (UpperCase(PadOrCut(MonthNames[i], width)) == wanted) return i + 1;
    return 0;
}

DayNumber Today() {
    platform::Date d = platform::today();
    // Passes through the validity check, so a system date outside 1600 to 3999 gives BadDate.
    return DayNumberOf(static_cast<int16_t>(d.day), static_cast<int16_t>(d.month), static_cast<int16_t>(d.year));
}

void InitDates() {
    platform::Date d = platform::today();
    DefaultYear = static_cast<int16_t>(d.year);
    DefaultMonth = static_cast<uint8_t>(d.month);
}

void ResetDates() {
    DefaultYear = 0;
    DefaultMonth = 0;
}
