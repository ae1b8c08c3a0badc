#pragma once
#include <optional>
#include <string_view>

#include "spreadsheet/cell.hpp"

namespace quinzenas::spreadsheet {

// What a cell's number format makes of the number stored in it.
enum class FormatKind {
    number,   // a plain number
    date,     // a calendar date, with or without a time of day
    time,     // a time of day only (h, m as minutes, s)
    elapsed,  // an elapsed time ([h]:mm, [mm]:ss, ...): a duration in days
};

// The built-in formats (ids below 164 that a workbook uses without declaring them):
//   date:    14-17, 22, 27-31, 36, 50, 51, 54, 57, 58
//   time:    18-21, 32-35, 45, 47, 52, 53, 55, 56
//   elapsed: 46
// Ids 27-36 and 50-58 are the East Asian date and time formats; every other id is a number.
FormatKind builtin_format_kind(long id);

// Judges a custom format code by its date and time letters. Quoted text ("..."), escaped and
// filler characters (\x, _x, *x), the AM/PM and A/P markers and bracketed sections ([Red],
// [<=100], [$-416]) are skipped, except that a bracket holding only h, m or s letters ([h], [mm])
// makes an elapsed time. Otherwise d or y make a date, h or s a time (m then counts as minutes),
// and m alone (mmm) a date. The era letters e and g and the other calendars are not looked at.
// Letters are compared without case, over every section of the code.
FormatKind format_code_kind(std::string_view code);

// The calendar date and time of day of a serial number. In the 1900 system serial 1 is
// 01/01/1900, 0 is 31/12/1899, 60 is the fictitious 29/02/1900 and serials from 61 on stand one
// day later than their count; in the 1904 system serial 0 is 01/01/1904. The time is the fraction
// of the day, never rounded into the next day. Serial 60 of the 1900 system, negative serials and
// years outside 1 to 9999 give nullopt.
std::optional<DateTime> serial_to_date_time(double serial, bool date1904);

// A number stored under a format of `kind`: a number; a DateTime; a TimeOfDay when a time format
// holds a value in [0, 1), else a DateTime; a Duration in days for an elapsed time. nullopt when
// a date is wanted and serial_to_date_time has none.
std::optional<CellValue> number_cell_value(double v, FormatKind kind, bool date1904);

// A cell of type "d": an ISO 8601 date ("2026-12-20", or any form core::parse_iso_date reads)
// gives a Date, a date with a time ("2026-12-20T15:30:00", seconds and their fraction optional)
// a DateTime, and a time alone ("15:30:00", also written "T15:30:00") a TimeOfDay. A trailing "Z"
// or UTC offset is accepted and ignored: the time is taken as written. Anything else gives
// nullopt.
std::optional<CellValue> iso_cell_value(std::string_view text);

}  // namespace quinzenas::spreadsheet
