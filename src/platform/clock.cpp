/*
 * Gives the local date from the system clock unless a fixed date with a nonzero year is set.
 */
#include "platform/clock.h"

#include <ctime>

namespace platform {

namespace {
Date fixed{0, 0, 0, 0};
}

Date today() {
    if (fixed.year != 0) return fixed;
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return Date{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday};
}

void setFixedDate(int year, int month, int day) {
    if (year == 0) {
        fixed = Date{0, 0, 0, 0};
        return;
    }
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    // mktime works out the weekday; noon keeps a daylight-saving shift of an hour from changing
    // the day.
    tm.tm_hour = 12;
    std::mktime(&tm);
    fixed = Date{year, month, day, tm.tm_wday};
}

}  // namespace platform
