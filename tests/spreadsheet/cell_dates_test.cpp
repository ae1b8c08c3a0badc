/*
 * Checks how numbers and text in spreadsheet cells become dates and times. Format codes and
 * built-in format ids are sorted into number, date, time or elapsed kinds. Serial numbers in both
 * date systems become values of the chosen kind, and ISO 8601 text becomes dates, date-times or
 * times. Each test runs a table of inputs through one function and compares cell_text strings, so
 * value and kind are checked together; an empty expected string means no value was returned.
 */
#include "spreadsheet/cell_dates.hpp"

#include <gtest/gtest.h>

#include <set>

#include "spreadsheet/cell_text.hpp"

namespace quinzenas::spreadsheet {
namespace {

using namespace quinzenas::core;

// By these cases a letter counts only outside quotes, backslash escapes, brackets and the
// character after _ or *. An m means the month unless it stands beside h or s. A bracketed h, m or
// s makes the code elapsed. An unclosed quote or bracket leaves the code a number.
TEST(FormatCodeKind, JudgesLettersOutsideQuotesEscapesAndBrackets) {
    const struct {
        const char* code;
        FormatKind kind;
    } cases[] = {
        {"General", FormatKind::number},
        {"0.00", FormatKind::number},
        {"#,##0_);[Red](#,##0)", FormatKind::number},
        {"0.00E+00", FormatKind::number},
        {"@", FormatKind::number},
        {"0.00 \"dias\"", FormatKind::number},       // quoted letters
        {"\\d\\a\\y 0", FormatKind::number},         // escaped letters
        {"[$R$-416] #,##0.00", FormatKind::number},  // locale and currency in brackets
        {"[<=9999]0000;[Red]0", FormatKind::number},
        {"#,##0.00_h", FormatKind::number},   // _x: a space as wide as x
        {"* #,##0;*s0", FormatKind::number},  // *x: x fills the cell
        {"dd/mm/yyyy", FormatKind::date},
        {"DD/MM/YYYY", FormatKind::date},
        {"yyyy\\-mm\\-dd", FormatKind::date},
        {"[$-416]d\" de \"mmmm\" de \"yyyy;@", FormatKind::date},
        {"[BLUE]dd/mm/yyyy\\ hh:mm", FormatKind::date},
        {"mmm", FormatKind::date},  // m alone is the month
        {"mmmm-yy", FormatKind::date},
        {"hh:mm", FormatKind::time},  // m beside h is minutes
        {"h:mm AM/PM", FormatKind::time},
        {"mm:ss", FormatKind::time},
        {"ss.000", FormatKind::time},
        {"[h]:mm", FormatKind::elapsed},
        {"[hh]:mm:ss", FormatKind::elapsed},
        {"[mm]:ss", FormatKind::elapsed},
        {"[SS]", FormatKind::elapsed},
        {"[hm]:ss", FormatKind::time},  // no elapsed bracket: the s outside makes a time
        {"\"unterminated d", FormatKind::number},
        {"[Red", FormatKind::number},
    };
    // The streamed code names the failing case, which the loop's line alone would not.
    for (const auto& c : cases) EXPECT_EQ(format_code_kind(c.code), c.kind) << c.code;
}

// The built-in formats of spreadsheet files that show a date or a time: 14 to 22, the East Asian
// dates and times 27 to 36 and 50 to 58, and 45 to 47 (46 elapsed time). Every other id, up to
// the first custom one and beyond, is a number.
TEST(BuiltinFormatKind, StandardDateAndTimeIds) {
    const std::set<long> DATES = {14, 15, 16, 17, 22, 27, 28, 29, 30, 31, 36, 50, 51, 54, 57, 58};
    const std::set<long> TIMES = {18, 19, 20, 21, 32, 33, 34, 35, 45, 47, 52, 53, 55, 56};
    // The range also covers a negative id, the gaps between the groups above and ids past the
    // built-in ones, all of which must come out as number.
    for (long id = -1; id <= 200; ++id) {
        const FormatKind expected = DATES.count(id)   ? FormatKind::date
                                    : TIMES.count(id) ? FormatKind::time
                                    : id == 46        ? FormatKind::elapsed
                                                      : FormatKind::number;
        EXPECT_EQ(builtin_format_kind(id), expected) << id;
    }
}

// Traces: in the 1900 system, 1 is 1900-01-01 and 0 shows as 1899-12-31; 60 is the fictitious
// 29/02/1900, so 60 and 60.5 give nothing, and 61 is 1900-03-01. For 59.75, 0.75 of 86400 is 64800
// seconds. The 1904 system runs 1462 days behind: 44914.5 + 1462 = 46376.5, which is noon of
// 2026-12-20. A time format gives a time only below 1 and a date-time from 1 up, and only elapsed
// keeps a negative value.
TEST(NumberCellValue, SerialsInBothDateSystems) {
    const struct {
        double v;
        FormatKind kind;
        bool date1904;
        const char* expected;  // cell_text, or "" for none
    } cases[] = {
        {0, FormatKind::date, false, "datahora:1899-12-31 0"},
        {1, FormatKind::date, false, "datahora:1900-01-01 0"},
        {59.75, FormatKind::date, false, "datahora:1900-02-28 64800"},
        {60, FormatKind::date, false, ""},
        {60.5, FormatKind::date, false, ""},
        {61, FormatKind::date, false, "datahora:1900-03-01 0"},
        {46376.6458333333, FormatKind::date, false, "datahora:2026-12-20 55800"},
        {46387.9993055556, FormatKind::date, false, "datahora:2026-12-31 86340"},
        {46376.99999999999, FormatKind::date, false, "datahora:2026-12-20 86400"},
        {2958465.5, FormatKind::date, false, "datahora:9999-12-31 43200"},
        {2958466, FormatKind::date, false, ""},
        {-0.5, FormatKind::date, false, ""},
        {1e300, FormatKind::date, false, ""},
        {0, FormatKind::date, true, "datahora:1904-01-01 0"},
        {60, FormatKind::date, true, "datahora:1904-03-01 0"},
        {44914.5, FormatKind::date, true, "datahora:2026-12-20 43200"},
        {2957003, FormatKind::date, true, "datahora:9999-12-31 0"},
        {2957004, FormatKind::date, true, ""},
        {0.5, FormatKind::time, false, "hora:43200"},
        {0, FormatKind::time, true, "hora:0"},
        {1, FormatKind::time, false, "datahora:1900-01-01 0"},
        {46376.75, FormatKind::time, false, "datahora:2026-12-20 64800"},
        {-0.25, FormatKind::time, false, ""},
        {1.25, FormatKind::elapsed, false, "duracao:1.25"},
        {-2, FormatKind::elapsed, false, "duracao:-2"},
        {60, FormatKind::number, false, "numero:60"},
    };
    for (const auto& c : cases) {
        const std::optional<CellValue> got = number_cell_value(c.v, c.kind, c.date1904);
        EXPECT_EQ(got ? cell_text(*got) : "", c.expected) << c.v << (c.date1904 ? " (1904)" : "");
    }
}

// 46376.99999999999 lies just below 46377, yet the day must stay that of the integer part with
// seconds below 86400. That is why the table above still shows 2026-12-20, with 86400 only after
// cell_text rounds.
TEST(SerialToDateTime, TimeNeverRollsIntoTheNextDay) {
    const std::optional<DateTime> dt = serial_to_date_time(46376.99999999999, false);
    ASSERT_TRUE(dt);
    EXPECT_EQ(iso(dt->date), "2026-12-20");
    EXPECT_LT(dt->seconds, 86400);
    // The lower bound shows the fraction is kept, not cut to whole seconds.
    EXPECT_GT(dt->seconds, 86399.99);
}

// Accepted: a date alone; a date with T, hours and minutes, optional seconds and fraction, and a Z
// or an offset that leaves the clock time as written; a time with or without a leading T. Refused:
// a space in place of T, hour 24, minute 60, a bare dot or T, a one-digit offset, year 0000 and a
// two-digit year.
TEST(IsoCellValue, DatesDateTimesAndTimes) {
    const struct {
        const char* text;
        const char* expected;  // cell_text, or "" for none
    } cases[] = {
        {"2026-12-20", "data:2026-12-20"},
        {"2026-12-20T15:30:00", "datahora:2026-12-20 55800"},
        {"2026-12-20T15:30", "datahora:2026-12-20 55800"},
        {"2026-12-20T23:59:59.999Z", "datahora:2026-12-20 86400"},
        {"2026-12-20T15:30:00-03:00", "datahora:2026-12-20 55800"},
        {"15:30:00", "hora:55800"},
        {"T06:00", "hora:21600"},
        {"00:00:00.5", "hora:1"},
        {"0001-01-01", "data:0001-01-01"},
        // the date part is read by the one ISO 8601 date reader, with its other forms
        {"20261220", "data:2026-12-20"},
        {"2026-W51-7", "data:2026-12-20"},
        {"2026-W51-7T15:30", "datahora:2026-12-20 55800"},
        {"2024-02-29", "data:2024-02-29"},
        {"2026-02-29", ""},
        {"2026-13-01", ""},
        {"0000-01-01", ""},
        {"26-12-20", ""},
        {"2026-12-20 15:30", ""},
        {"2026-12-20T24:00:00", ""},
        {"2026-12-20T15:60", ""},
        {"2026-12-20T15:30:00.", ""},
        {"2026-12-20T", ""},
        {"15:30:00+3", ""},
        {"", ""},
        {"hoje", ""},
    };
    for (const auto& c : cases) {
        const std::optional<CellValue> got = iso_cell_value(c.text);
        EXPECT_EQ(got ? cell_text(*got) : "", c.expected) << c.text;
    }
}

}  // namespace
}  // namespace quinzenas::spreadsheet
