// The local date.
#pragma once

namespace platform {

struct Date {
    int year, month, day, weekday;  // weekday 0 = Sunday
};

Date today();
// Tests fix the date; year 0 goes back to the real clock.
void setFixedDate(int year, int month, int day);

}  // namespace platform
