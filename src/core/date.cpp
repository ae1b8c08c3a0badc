/*
 * Parses ISO 8601 calendar and week dates into a chrono year_month_day, and formats a date as
 * day/month/year text. parse_iso_date reads a four-digit year and an optional dash. It then reads
 * either a week part, which week_date turns into a date, or a month and day, which ok() checks.
 * parse_fixed reads each fixed-width digit group. A dash after the year decides whether the later
 * separators must be dashes too.
 */
#include "core/date.hpp"

namespace quinzenas::core {

namespace {

// Accepts only ASCII digits with no sign; the callers here pass groups whose length they have
// already checked.
std::optional<int> parse_fixed(std::string_view s) {
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// ISO week date: the Monday of week 1 is the Monday of the week that holds 4 January.
std::optional<Date> week_date(int y, int w, int d) {
    using namespace std::chrono;
    const sys_days jan1{year{y} / January / 1};
    const weekday first = weekday{jan1};
    const bool leap = year{y}.is_leap();
    // A year has 53 ISO weeks when it starts on a Thursday, or on a Wednesday in a leap year: 2020
    // starts on a Wednesday and is leap, so 2020-W53 is accepted.
    const int weeks = (first == Thursday || (leap && first == Wednesday)) ? 53 : 52;
    if (w < 1 || w > weeks || d < 1 || d > 7) return std::nullopt;
    const sys_days jan4 = jan1 + days{3};
    // iso_encoding runs from Monday 1 to Sunday 7, so stepping back (encoding - 1) days from 4
    // January reaches that week's Monday; in 2021, 4 January is itself a Monday.
    const sys_days monday = jan4 - days{weekday{jan4}.iso_encoding() - 1};
    const Date result{monday + days{(w - 1) * 7 + (d - 1)}};
    // The last days of the last week of 9999 fall in a year the calendar does not have.
    if (result.year() < year{1} || result.year() > year{9999}) return std::nullopt;
    return result;
}

}  // namespace

std::optional<Date> parse_iso_date(std::string_view s) {
    // The shortest form, YYYYWww, has seven characters, so rest is never empty at the front() call
    // below.
    if (s.size() < 7) return std::nullopt;
    const std::optional<int> y = parse_fixed(s.substr(0, 4));
    // Four digits cap the year at 9999, and year 0 is refused here.
    if (!y || *y < 1) return std::nullopt;
    std::string_view rest = s.substr(4);
    const bool dashed = rest.front() == '-';
    if (dashed) rest.remove_prefix(1);
    if (!rest.empty() && rest.front() == 'W') {
        // Www, Www-D / WwwD
        rest.remove_prefix(1);
        if (rest.size() < 2) return std::nullopt;
        const std::optional<int> w = parse_fixed(rest.substr(0, 2));
        rest.remove_prefix(2);
        // With no weekday given, the week stands for its Monday.
        std::optional<int> d = 1;
        if (!rest.empty()) {
            // A dashed year needs a dashed weekday, so "2021-W011" fails; undashed, "2021W01-1"
            // fails the size check.
            if (dashed) {
                if (rest.front() != '-') return std::nullopt;
                rest.remove_prefix(1);
            }
            if (rest.size() != 1) return std::nullopt;
            d = parse_fixed(rest);
        }
        // A week that is not digits is only turned down here, after the day has been read.
        if (!w || !d) return std::nullopt;
        return week_date(*y, *w, *d);
    }
    // MM-DD / MMDD
    if (rest.size() != (dashed ? 5u : 4u) || (dashed && rest[2] != '-')) return std::nullopt;
    const std::optional<int> m = parse_fixed(rest.substr(0, 2));
    const std::optional<int> d = parse_fixed(rest.substr(dashed ? 3 : 2, 2));
    if (!m || !d) return std::nullopt;
    const Date date{std::chrono::year{*y}, std::chrono::month{static_cast<unsigned>(*m)},
                    std::chrono::day{static_cast<unsigned>(*d)}};
    // ok() refuses month 13 or 30 February.
    if (!date.ok()) return std::nullopt;
    return date;
}

// Day and month always take two digits and the year none extra: 1 March 2024 gives "01/03/2024".
std::string fmt(Date d) {
    const unsigned dd = static_cast<unsigned>(d.day());
    const unsigned mm = static_cast<unsigned>(d.month());
    std::string s;
    s += static_cast<char>('0' + dd / 10);
    s += static_cast<char>('0' + dd % 10);
    s += '/';
    s += static_cast<char>('0' + mm / 10);
    s += static_cast<char>('0' + mm % 10);
    s += '/';
    s += std::to_string(static_cast<int>(d.year()));
    return s;
}

}  // namespace quinzenas::core
