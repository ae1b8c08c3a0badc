#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/activity.hpp"
#include "core/date.hpp"
#include "inputs/settings.hpp"
#include "inputs/workbook.hpp"

namespace quinzenas::schedule {

using core::Date;
using core::Status;

struct Period {
    long long num = 0;
    Date p_start;
    Date p_end;
};

// `d` plus `days` days; throws std::runtime_error outside the years 1 to 9999.
Date add_days(Date d, long long days);

// PERIODS: from START, PERIOD_DAYS long each, up to the period that holds the latest date of
// `quads`. Throws a Stop when the workbook has no date or every date lies before START, and
// std::runtime_error for a period that leaves the calendar.
std::vector<Period> build_periods(const std::vector<inputs::Quadrant>& quads,
                                  const inputs::FortnightSettings& settings);

// Most periods a run makes: 2,000 periods are 77 years of fortnights (38 of weeks), far beyond
// any works, and a deck of 2,000 slides is already more than anyone looks through. A calendar
// longer than that comes from a mistyped year (2326 for 2026), which would otherwise cost hours
// for a deck nobody can use.
inline constexpr long long MAX_PERIODS = 2000;

// Throws the Stop for a calendar of more than `max_periods` periods, naming the cell of the
// latest date, its date and how many periods it would make; when the workbook's own dates would
// fit and the start of the first period is what lies too far back, it names that start (the key
// quinzena.data_inicio of the colours file) and the cell of the earliest date. A period length
// below 1 is left to build_periods.
void require_periods_within(const std::vector<inputs::Quadrant>& quads,
                            const inputs::FortnightSettings& settings, long long max_periods);

// An activity's status on a period's last day: none without a start or before it; done once its
// end has come; else in progress.
Status status(const std::optional<Date>& inicio, const std::optional<Date>& termino, Date p_end);

// Whether the quadrant is drawn on a fortnight slide ending by `last_end`: one of its activities
// has a start date no later than that.
bool drawn_by(const inputs::Quadrant& q, Date last_end);

// dd/mm/yyyy (core/date).
using core::fmt;

// A period number as shown to the planner: 0 to 9 with a leading zero ("02"), others plain.
std::string fmt_num(long long num);

// A period as the planner reads it: "02 (14/12/2026 a 27/12/2026)".
std::string describe_period(const Period& p);

}  // namespace quinzenas::schedule
