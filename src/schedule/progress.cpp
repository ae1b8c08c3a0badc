/*
 * Works out how each fortnight slide shows a quadrant activity against a status date, and counts
 * the work that is late on that date. standing_of places a fortnight before, holding or after the
 * status date, and both drawn_status and title_suffix switch on it, so a slide's title and its
 * drawn statuses agree. status_at reads one day's status from a pair of Dates, and late_at and
 * drawn_status compare planned against actual by core::rank_of.
 */
#include "schedule/progress.hpp"

#include <limits>

#include "core/stop.hpp"

namespace quinzenas::schedule {

namespace {

using core::Activity;
using std::chrono::sys_days;

// Days since the sys_days epoch, so that extend_periods can subtract two dates as whole days.
long long day_number(Date d) { return sys_days{d}.time_since_epoch().count(); }

}  // namespace

// Both comparisons are strict, so a fortnight whose last day is the status date still holds it.
Standing standing_of(const Period& p, Date status_date) {
    if (p.p_end < status_date) return Standing::before;
    if (p.p_start > status_date) return Standing::after;
    return Standing::holding;
}

Status status_at(const Dates& d, Date e) {
    // A start after e gives none even when an end is set, and an end on e counts as done: with a
    // start on 1 Mar and an end on 10 Mar, e on 10 Mar gives concluido and e on 9 Mar gives
    // andamento.
    if (!d.start || *d.start > e) return Status::none;
    if (!d.end) return Status::andamento;
    return *d.end <= e ? Status::concluido : Status::andamento;
}

bool late_at(const Dates& planned, const Dates& actual, Date e) {
    return core::rank_of(status_at(planned, e)) > core::rank_of(status_at(actual, e));
}

Status drawn_status(const Dates& planned, const Dates& actual, const Period& p, Date status_date) {
    const Standing standing = standing_of(p, status_date);
    if (standing == Standing::after) {
        // After the status date the plan is read on the fortnight's last day while the actual
        // status stays fixed at the status date, and the higher rank wins.
        const Status plan = status_at(planned, p.p_end);
        const Status done = status_at(actual, status_date);
        return core::rank_of(done) > core::rank_of(plan) ? done : plan;
    }
    // Each earlier fortnight is judged on its own last day, and the holding one on the status
    // date.
    const Date e = standing == Standing::before ? p.p_end : status_date;
    const Status done = status_at(actual, e);
    return core::rank_of(status_at(planned, e)) > core::rank_of(done) ? Status::atrasado : done;
}

Dates planned_dates(const inputs::Quadrant& q, Activity a) {
    const inputs::Span& s = inputs::span_of(q, a);
    return {s.start, s.end};
}

Dates actual_dates(const inputs::Quadrant& q, Activity a) {
    const inputs::Span& s = inputs::actual_span_of(q, a);
    return {s.start, s.end};
}

Status slide_status(const inputs::Quadrant& q, Activity a, const Period& p, Date status_date) {
    return drawn_status(planned_dates(q, a), actual_dates(q, a), p, status_date);
}

LateCount count_late(const std::vector<inputs::Quadrant>& quads, Date status_date) {
    LateCount late;
    for (const inputs::Quadrant& q : quads) {
        for (const Activity a : {Activity::geo, Activity::inf, Activity::sup}) {
            if (!late_at(planned_dates(q, a), actual_dates(q, a), status_date)) continue;
            ++late.total;
            ++late.by_activity[static_cast<std::size_t>(a)];
        }
    }
    return late;
}

std::string title_suffix(const Period& p, Date status_date) {
    switch (standing_of(p, status_date)) {
        case Standing::before:
            return "";
        case Standing::holding:
            return " - situacao em " + fmt(status_date);
        case Standing::after:
            return " - previsto";
    }
    return "";
}

std::string late_summary(Date status_date, const LateCount& late) {
    const auto of = [&](Activity a) {
        return std::string(core::activity_name(a)) + " " +
               std::to_string(late.by_activity[static_cast<std::size_t>(a)]);
    };
    return "Atrasadas em " + fmt(status_date) + ": " + std::to_string(late.total) + " (" +
           of(Activity::geo) + ", " + of(Activity::inf) + ", " + of(Activity::sup) + ")";
}

std::vector<Period> extend_periods(std::vector<Period> periods, Date last_day,
                                   long long period_days, long long max_periods,
                                   const std::string& what) {
    if (periods.empty() || periods.back().p_end >= last_day) return periods;
    // Counts all the periods from the first start: a first start of 1 Jan, a last_day of 31 Jan
    // and 15-day periods give 30 / 15 + 1 = 3 periods (1–15 Jan, 16–30 Jan, 31 Jan–14 Feb). The
    // limit is checked before any period is added.
    const long long count =
        (day_number(last_day) - day_number(periods.front().p_start)) / period_days + 1;
    if (count > max_periods) {
        throw core::Stop("o calendario teria " + std::to_string(count) + " quinzenas de " +
                         std::to_string(period_days) + " dias, mais que o limite de " +
                         std::to_string(max_periods) + ": ate " + what +
                         ". Confira o ano dessa data.");
    }
    periods.reserve(static_cast<std::size_t>(count));
    while (periods.back().p_end < last_day) {
        const Period& last = periods.back();
        // Stops before the next period number would overflow.
        if (last.num == std::numeric_limits<long long>::max()) {
            throw std::runtime_error("numero de quinzena grande demais: " +
                                     std::to_string(last.num));
        }
        const Date start = add_days(last.p_end, 1);
        periods.push_back({last.num + 1, start, add_days(start, period_days - 1)});
    }
    return periods;
}

}  // namespace quinzenas::schedule
