#include "schedule/s_curve.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quinzenas::schedule {

namespace {

// A share of `total` in per cent, to two decimals; 0 of a total of 0.
double percent(double part, double total) {
    if (!(total > 0)) return 0;
    return std::round(part / total * 10000) / 100;
}

}  // namespace

CurvePoints s_curve(const std::vector<CurveActivity>& activities,
                    const std::vector<Period>& periods, std::optional<Date> status_date) {
    // The ends with their weights, in date order, summed as the periods pass them: one walk
    // over the activities and one over the periods, whatever their numbers.
    std::vector<std::pair<Date, double>> planned_ends;
    std::vector<std::pair<Date, double>> actual_ends;
    double total = 0;
    for (const CurveActivity& a : activities) {
        if (!a.planned_end) continue;
        total += a.weight;
        planned_ends.emplace_back(*a.planned_end, a.weight);
        if (status_date && a.actual_end && *a.actual_end <= *status_date) {
            actual_ends.emplace_back(*a.actual_end, a.weight);
        }
    }
    std::sort(planned_ends.begin(), planned_ends.end());
    std::sort(actual_ends.begin(), actual_ends.end());
    // The weight of the ends on or before `day`, from where the last call left off.
    const auto sum_until = [](const std::vector<std::pair<Date, double>>& ends, std::size_t& next,
                              double& sum, Date day) {
        for (; next < ends.size() && ends[next].first <= day; ++next) sum += ends[next].second;
        return sum;
    };
    CurvePoints out;
    out.planned.reserve(periods.size());
    if (status_date) out.actual.emplace().reserve(periods.size());
    std::size_t next_planned = 0, next_actual = 0;
    double planned = 0, actual = 0;
    for (const Period& p : periods) {
        out.planned.push_back(
            percent(sum_until(planned_ends, next_planned, planned, p.p_end), total));
        if (!status_date) continue;
        out.actual->push_back(
            p.p_start <= *status_date
                ? std::optional<double>(
                      percent(sum_until(actual_ends, next_actual, actual, p.p_end), total))
                : std::nullopt);
    }
    return out;
}

std::vector<CurveActivity> curve_activities(const std::vector<inputs::Quadrant>& quads,
                                            const inputs::CurveSettings& settings) {
    std::vector<CurveActivity> out;
    out.reserve(quads.size() * 3);
    for (const inputs::Quadrant& q : quads) {
        for (const core::Activity a :
             {core::Activity::geo, core::Activity::inf, core::Activity::sup}) {
            out.push_back(
                {settings.weight(a), inputs::span_of(q, a).end, inputs::actual_span_of(q, a).end});
        }
    }
    return out;
}

}  // namespace quinzenas::schedule
