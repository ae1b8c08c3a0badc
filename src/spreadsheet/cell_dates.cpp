/*
 * Turns stored spreadsheet values into typed cell values: number cells by the kind of their number
 * format, and text that holds an ISO date or time. A format's kind comes either from its built-in
 * id through BUILTIN_DATE_FORMATS or from scanning its format code. number_cell_value then maps
 * the number by that kind, using serial_to_date_time for dates in the 1900 or the 1904 date
 * system. iso_cell_value parses date, date-time and time-only text with the digits and iso_time
 * helpers.
 */
#include "spreadsheet/cell_dates.hpp"

#include <chrono>
#include <cmath>

#include "core/date.hpp"
#include "core/text.hpp"

namespace quinzenas::spreadsheet {

namespace {

using namespace std::chrono;

struct BuiltinFormat {
    long id;
    FormatKind kind;
};

constexpr BuiltinFormat BUILTIN_DATE_FORMATS[] = {
    {14, FormatKind::date}, {15, FormatKind::date}, {16, FormatKind::date},
    {17, FormatKind::date}, {18, FormatKind::time}, {19, FormatKind::time},
    {20, FormatKind::time}, {21, FormatKind::time}, {22, FormatKind::date},
    {27, FormatKind::date}, {28, FormatKind::date}, {29, FormatKind::date},
    {30, FormatKind::date}, {31, FormatKind::date}, {32, FormatKind::time},
    {33, FormatKind::time}, {34, FormatKind::time}, {35, FormatKind::time},
    {36, FormatKind::date}, {45, FormatKind::time}, {46, FormatKind::elapsed},
    {47, FormatKind::time}, {50, FormatKind::date}, {51, FormatKind::date},
    {52, FormatKind::time}, {53, FormatKind::time}, {54, FormatKind::date},
    {55, FormatKind::time}, {56, FormatKind::time}, {57, FormatKind::date},
    {58, FormatKind::date},
};

constexpr double SECONDS_PER_DAY = 86400;

// Serials past this lie beyond the year 9999 in either date system.
constexpr double MAX_SERIAL = 3'000'000;

using core::ascii_lower;

// ASCII-only case-insensitive prefix test; a text shorter than the prefix never matches.
bool starts_with_nocase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (ascii_lower(s[i]) != ascii_lower(prefix[i])) return false;
    }
    return true;
}

// [h], [hh], [m], [mm], [s], [ss]: one time letter repeated.
bool is_elapsed_bracket(std::string_view inside) {
    // Mixed letters such as [hm], and brackets such as [Red], are not elapsed.
    if (inside.empty()) return false;
    const char first = ascii_lower(inside[0]);
    if (first != 'h' && first != 'm' && first != 's') return false;
    for (char c : inside) {
        if (ascii_lower(c) != first) return false;
    }
    return true;
}

Date date_after(Date base, long long days) {
    return Date(sys_days(base) + std::chrono::days(days));
}

// Reads exactly `n` decimal digits at `pos`.
bool digits(std::string_view s, size_t& pos, size_t n, int& out) {
    // On failure pos is left unchanged, though out may hold a partial value.
    if (pos + n > s.size()) return false;
    out = 0;
    for (size_t i = 0; i < n; ++i) {
        const char c = s[pos + i];
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    pos += n;
    return true;
}

// hh:mm[:ss[.fff]], then an optional "Z" or +hh:mm / -hh:mm, to the end of the text.
bool iso_time(std::string_view s, size_t pos, double& seconds) {
    int h = 0, m = 0, sec = 0;
    if (!digits(s, pos, 2, h) || pos >= s.size() || s[pos++] != ':' || !digits(s, pos, 2, m)) {
        return false;
    }
    double fraction = 0;
    if (pos < s.size() && s[pos] == ':') {
        ++pos;
        if (!digits(s, pos, 2, sec)) return false;
        // Either '.' or ',' starts the fraction, which needs at least one digit: "08:30:15.5"
        // gives 28800 + 1800 + 15 + 0.5 = 30615.5 seconds.
        if (pos < s.size() && (s[pos] == '.' || s[pos] == ',')) {
            ++pos;
            double scale = 0.1;
            const size_t start = pos;
            while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
                fraction += (s[pos] - '0') * scale;
                scale /= 10;
                ++pos;
            }
            if (pos == start) return false;
        }
    }
    // Ranges are checked only after reading, so "24:00" is read and then refused.
    if (h > 23 || m > 59 || sec > 59) return false;
    if (pos < s.size() && s[pos] == 'Z') {
        ++pos;
    } else if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
        // The offset is checked for its form only and does not change the returned seconds.
        ++pos;
        int oh = 0, om = 0;
        if (!digits(s, pos, 2, oh) || pos >= s.size() || s[pos++] != ':' ||
            !digits(s, pos, 2, om) || oh > 23 || om > 59) {
            return false;
        }
    }
    if (pos != s.size()) return false;
    seconds = h * 3600.0 + m * 60.0 + sec + fraction;
    return true;
}

}  // namespace

FormatKind builtin_format_kind(long id) {
    for (const BuiltinFormat& f : BUILTIN_DATE_FORMATS) {
        if (f.id == id) return f.kind;
    }
    return FormatKind::number;
}

FormatKind format_code_kind(std::string_view code) {
    bool date = false, time = false, month = false;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        // Quoted literals are skipped whole. An unterminated quote or bracket ends the scan, and
        // the letters already seen decide the kind.
        if (c == '"') {
            const size_t close = code.find('"', i + 1);
            if (close == std::string_view::npos) break;
            i = close;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;
        } else if (c == '[') {
            const size_t close = code.find(']', i + 1);
            if (close == std::string_view::npos) break;
            if (is_elapsed_bracket(code.substr(i + 1, close - i - 1))) return FormatKind::elapsed;
            i = close;
        } else if (starts_with_nocase(code.substr(i), "am/pm")) {
            // Skips the marker so that its 'm' is not counted as a month or minute letter.
            i += 4;
        } else if (starts_with_nocase(code.substr(i), "a/p")) {
            i += 2;
        } else {
            switch (ascii_lower(c)) {
                case 'd':
                case 'y':
                    date = true;
                    break;
                case 'h':
                case 's':
                    time = true;
                    break;
                case 'm':
                    month = true;
                    break;
                default:
                    break;
            }
        }
    }
    // A day or year letter makes a date. Otherwise an hour or second letter makes 'm' mean minutes
    // and the format a time, and 'm' alone means a month. So "hh:mm" is a time, "mm/yyyy" and
    // "mmm" are dates, and "0.00" is a number.
    if (date) return FormatKind::date;
    if (time) return FormatKind::time;
    if (month) return FormatKind::date;
    return FormatKind::number;
}

std::optional<DateTime> serial_to_date_time(double serial, bool date1904) {
    // NaN, infinities, negatives and serials from MAX_SERIAL up give none.
    if (!std::isfinite(serial) || serial < 0 || serial >= MAX_SERIAL) return std::nullopt;
    const double whole = std::floor(serial);
    const auto day = static_cast<long long>(whole);
    Date date;
    // In the 1904 system serial 0 is 1 Jan 1904.
    if (date1904) {
        date = date_after(1904y / January / 1, day);
    } else if (day == 60) {
        // In the 1900 system serial 59 is 28 Feb 1900, counted from 31 Dec 1899, and serial 61 is
        // 1 Mar 1900, counted from 30 Dec 1899. Serial 60 between them has no calendar day.
        return std::nullopt;
    } else if (day < 60) {
        date = date_after(1899y / December / 31, day);
    } else {
        date = date_after(1899y / December / 30, day);
    }
    if (date.year() < year(1) || date.year() > year(9999)) return std::nullopt;
    double seconds = (serial - whole) * SECONDS_PER_DAY;
    // Floating rounding can turn a fraction just under 1 into a full 86400 seconds, so the value
    // is clamped to keep the time inside its day.
    if (seconds >= SECONDS_PER_DAY) seconds = std::nextafter(SECONDS_PER_DAY, 0.0);
    return DateTime{date, seconds};
}

std::optional<CellValue> number_cell_value(double v, FormatKind kind, bool date1904) {
    // Elapsed values stay in days. A time format takes only values in [0, 1) as a time of day, and
    // any other value falls to a date-time, so a time cell holding 1.5 becomes a DateTime on
    // serial 1 at noon. A serial out of range gives none.
    if (kind == FormatKind::number) return v;
    if (kind == FormatKind::elapsed) return Duration{v};
    if (kind == FormatKind::time && v >= 0 && v < 1) return TimeOfDay{v * SECONDS_PER_DAY};
    if (std::optional<DateTime> dt = serial_to_date_time(v, date1904)) return *dt;
    return std::nullopt;
}

std::optional<CellValue> iso_cell_value(std::string_view text) {
    // A leading 'T' or a colon as the third character ("12:30") marks a time with no date.
    if (text.starts_with('T') || (text.size() > 2 && text[2] == ':')) {
        double seconds = 0;
        if (!iso_time(text, text.starts_with('T') ? 1 : 0, seconds)) return std::nullopt;
        return TimeOfDay{seconds};
    }
    // The date part runs up to 'T' or to the end of the text. Without a 'T' the result is a plain
    // Date.
    const size_t t = text.find('T');
    const std::optional<Date> date = core::parse_iso_date(text.substr(0, t));
    if (!date) return std::nullopt;
    if (t == std::string_view::npos) return *date;
    double seconds = 0;
    if (!iso_time(text, t + 1, seconds)) return std::nullopt;
    return DateTime{*date, seconds};
}

}  // namespace quinzenas::spreadsheet
