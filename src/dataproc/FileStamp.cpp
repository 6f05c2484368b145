#include "dataproc/FileStamp.h"

#include <chrono>

int64_t FileStamp(int year, int month, int day, int hour, int minute, int second) {
    using namespace std::chrono;
    if (month < 1 || month > 12) month = 1;
    if (year < -32767 || year > 32767) year = year < 0 ? -32767 : 32767;
    // The day is added as a count, so a day 0 or 40 from a damaged file still gives a number.
    const sys_days first = year_month_day{std::chrono::year{year}, std::chrono::month{unsigned(month)}, std::chrono::day{1}};
    const int64_t days = int64_t(first.time_since_epoch().count()) + int64_t(day) - 1;
    return days * 86400 + int64_t(hour) * 3600 + int64_t(minute) * 60 + int64_t(second);
}
