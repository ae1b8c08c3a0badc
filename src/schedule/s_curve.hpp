#pragma once
#include <optional>
#include <vector>

#include "core/date.hpp"
#include "inputs/curve_settings.hpp"
#include "inputs/workbook.hpp"
#include "schedule/calendar.hpp"

namespace quinzenas::schedule {

// One activity of a quadrant as the S-curve counts it: its weight and its planned and actual
// ends, none where the workbook gives no date.
struct CurveActivity {
    double weight = 0;
    std::optional<Date> planned_end;
    std::optional<Date> actual_end;
};

// The S-curve's values, in per cent, one per period, each rounded to two decimals.
// `planned`: the weight of the activities planned to end by the period's last day.
// `actual`: present only with a status date: the weight of those actually ended by the period's
// last day and by the status date, for the periods that begin by the status date; none (a gap)
// for the later ones.
struct CurvePoints {
    std::vector<double> planned;
    std::optional<std::vector<std::optional<double>>> actual;
    bool operator==(const CurvePoints&) const = default;
};

// The S-curve of `activities` over `periods`. Only the activities with a planned end count, each
// with its weight, and both series are shares of their total weight; when that total is zero
// (nothing planned to end, or only at weight zero), every value is 0.
CurvePoints s_curve(const std::vector<CurveActivity>& activities,
                    const std::vector<Period>& periods, std::optional<Date> status_date);

// The activities of the workbook's quadrants (geotechnics, infrastructure and superstructure of
// each), weighed as `settings` says. A planned end is the end cell when it holds a date (a
// date-time gives its date); an actual end, the actual end's cell when the workbook was read with
// its actual dates.
std::vector<CurveActivity> curve_activities(const std::vector<inputs::Quadrant>& quads,
                                            const inputs::CurveSettings& settings);

}  // namespace quinzenas::schedule
