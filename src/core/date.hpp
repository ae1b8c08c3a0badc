#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace quinzenas::core {

// A calendar date without time of day, from the year 1 to the year 9999.
using Date = std::chrono::year_month_day;

// An ISO 8601 calendar or week date: YYYY-MM-DD, YYYYMMDD, YYYY-Www-D, YYYYWwwD, or YYYY-Www and
// YYYYWww for the Monday of that week; years 1 to 9999. Anything else gives nullopt.
std::optional<Date> parse_iso_date(std::string_view s);

// dd/mm/yyyy, the year without leading zeros, as the planner reads a date.
std::string fmt(Date d);

}  // namespace quinzenas::core
