#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/activity.hpp"
#include "core/date.hpp"
#include "inputs/workbook.hpp"
#include "schedule/calendar.hpp"

namespace quinzenas::schedule {

// Start and end of one activity, planned or actual: each a day or none.
struct Dates {
    std::optional<Date> start;
    std::optional<Date> end;
};

// Where a fortnight lies against the status date: it ends before it, holds it or starts after it.
enum class Standing { before, holding, after };

Standing standing_of(const Period& p, Date status_date);

// An activity's status on day `e` (status rule): none without a start or before it; done once
// its end has come; else in progress.
Status status_at(const Dates& d, Date e);

// Whether the plan has the activity further on than its actual dates on day `e`: it should have
// started and has not, or should be done and is not.
bool late_at(const Dates& planned, const Dates& actual, Date e);

// What a fortnight slide draws for one activity when actual dates are kept. Up to the fortnight
// that holds the status date, the day looked at is the fortnight's last day, or the status date
// on the fortnight that holds it: late work is "atrasado", other work its actual status. On the
// fortnights after the status date, the plan on their last day, save that work actually further
// on by the status date keeps its actual status (done work never disappears from a later slide).
Status drawn_status(const Dates& planned, const Dates& actual, const Period& p, Date status_date);

// The planned and the actual dates of activity `a` of `q`.
Dates planned_dates(const inputs::Quadrant& q, core::Activity a);
Dates actual_dates(const inputs::Quadrant& q, core::Activity a);

// drawn_status of activity `a` of `q`.
Status slide_status(const inputs::Quadrant& q, core::Activity a, const Period& p, Date status_date);

// What follows a fortnight slide's title: " - situacao em 20/01/2027" on the fortnight holding
// the status date, " - previsto" on those after it, nothing on those before.
std::string title_suffix(const Period& p, Date status_date);

// Quadrant activities late on the status date, in all and by activity (indexed by Activity).
struct LateCount {
    long long total = 0;
    std::array<long long, 3> by_activity{};
};

// The quadrant activities of `quads` late on the status date.
LateCount count_late(const std::vector<inputs::Quadrant>& quads, Date status_date);

// The summary's line of late work: "Atrasadas em 20/01/2027: 3 (geotecnia 1, infraestrutura 2,
// superestrutura 0)".
std::string late_summary(Date status_date, const LateCount& late);

// `periods` (from build_periods) and as many periods after them, of the same length, as it takes
// for the last one to hold `last_day`. A calendar that would then have more than `max_periods`
// periods is a Stop naming `last_day` and `what`, where it comes from ("a data de corte
// 20/01/2127 (chave realizado.data_corte do arquivo de cores)").
std::vector<Period> extend_periods(std::vector<Period> periods, Date last_day,
                                   long long period_days, long long max_periods,
                                   const std::string& what);

}  // namespace quinzenas::schedule
