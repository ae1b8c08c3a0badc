#pragma once
#include <string>
#include <variant>

#include "core/date.hpp"

namespace quinzenas::spreadsheet {

using core::Date;

// A number cell whose style is a date format, in the workbook's date system.
struct DateTime {
    Date date;
    double seconds = 0;  // into the day, 0 <= seconds < 86400
};
struct TimeOfDay {
    double seconds = 0;
};
struct Duration {
    double days = 0;
};

// One stored cell value of a worksheet. std::monostate is an empty cell; error cells arrive as
// their text ("#N/A").
using CellValue =
    std::variant<std::monostate, std::string, double, bool, DateTime, Date, TimeOfDay, Duration>;

}  // namespace quinzenas::spreadsheet
