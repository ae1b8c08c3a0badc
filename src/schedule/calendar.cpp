#include "schedule/calendar.hpp"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "core/stop.hpp"
#include "inputs/cell_words.hpp"

namespace quinzenas::schedule {

namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::sys_days;
using std::chrono::year;

using core::Activity;
using core::Stop;
using inputs::cell_words;
using inputs::FortnightSettings;
using inputs::Quadrant;
using inputs::Span;

const long long FIRST_DAY = sys_days{year{1} / month{1} / day{1}}.time_since_epoch().count();
const long long LAST_DAY = sys_days{year{9999} / month{12} / day{31}}.time_since_epoch().count();

// A start or end that holds a date.
struct DateCell {
    const Quadrant* quad;
    Activity act;
    bool end;
    Date date;
};

// Every start and end that holds a date, in quadrant order and within a quadrant geo, inf, sup.
std::vector<DateCell> collect(const std::vector<Quadrant>& quads) {
    std::vector<DateCell> dates;
    for (const Quadrant& q : quads) {
        for (const Activity a : {Activity::geo, Activity::inf, Activity::sup}) {
            const Span& span = inputs::span_of(q, a);
            if (span.start) dates.push_back({&q, a, false, *span.start});
            if (span.end) dates.push_back({&q, a, true, *span.end});
        }
    }
    return dates;
}

long long day_number(Date d) { return sys_days{d}.time_since_epoch().count(); }

// The latest and the earliest of `dates`, or nulls when there is none.
struct Extremes {
    const DateCell* latest = nullptr;
    const DateCell* earliest = nullptr;
};
Extremes extremes(const std::vector<DateCell>& dates) {
    Extremes e;
    for (const DateCell& c : dates) {
        if (!e.latest || c.date > e.latest->date) e.latest = &c;
        if (!e.earliest || c.date < e.earliest->date) e.earliest = &c;
    }
    return e;
}

// How many periods of `period_days` days from `start` reach `last`, `start` not after `last`.
long long periods_between(Date start, Date last, long long period_days) {
    return (day_number(last) - day_number(start)) / period_days + 1;
}

}  // namespace

Date add_days(Date d, long long days) {
    if (!d.ok()) throw std::runtime_error("data invalida ao somar dias");
    const long long from = sys_days{d}.time_since_epoch().count();
    // Compared as distances from `from`, which cannot overflow whatever `days` is.
    if (days > LAST_DAY - from || days < FIRST_DAY - from) {
        throw std::runtime_error("a data " + fmt(d) + " mais " + std::to_string(days) +
                                 " dias sai do calendario (anos 1 a 9999)");
    }
    return Date{sys_days{std::chrono::days{from + days}}};
}

std::vector<Period> build_periods(const std::vector<Quadrant>& quads,
                                  const FortnightSettings& settings) {
    if (settings.period_days < 1) {
        throw std::runtime_error("duracao da quinzena menor que 1 dia: " +
                                 std::to_string(settings.period_days));
    }
    const std::vector<DateCell> dates = collect(quads);
    if (dates.empty()) throw Stop("a planilha nao tem nenhuma data preenchida.");
    const DateCell& latest = *extremes(dates).latest;
    const Date data_fim = latest.date;

    if (data_fim < settings.start) {
        throw Stop("todas as datas da planilha sao anteriores ao inicio da primeira quinzena (" +
                   fmt(settings.start) + ").");
    }
    // The last period, and the day after it, must lie in the calendar: else the latest date is
    // named, as it is the one to check.
    const long long count = periods_between(settings.start, data_fim, settings.period_days);
    const long long last_start = day_number(settings.start) + (count - 1) * settings.period_days;
    if (settings.period_days > LAST_DAY - last_start) {
        throw std::runtime_error(
            "a ultima quinzena, que comeca em " +
            fmt(Date{sys_days{std::chrono::days{last_start}}}) + " e dura " +
            std::to_string(settings.period_days) +
            " dias, sai do calendario (anos 1 a 9999): ela contem a data mais tarde da planilha, " +
            fmt(data_fim) + ", na celula " + cell_words(*latest.quad, latest.act, latest.end));
    }

    std::vector<Period> periods;
    periods.reserve(static_cast<std::size_t>(count));
    Date cur = settings.start;
    long long num = settings.first_num;
    while (true) {
        const Date end = add_days(cur, settings.period_days - 1);
        periods.push_back({num, cur, end});
        // The day after every period is computed, so a period that ends on the calendar's last
        // day fails here, as the next start does not exist.
        cur = add_days(end, 1);
        if (cur > data_fim) break;
        if (num == std::numeric_limits<long long>::max()) {
            throw std::runtime_error("numero de quinzena grande demais: " + std::to_string(num));
        }
        ++num;
    }
    return periods;
}

void require_periods_within(const std::vector<Quadrant>& quads, const FortnightSettings& settings,
                            long long max_periods) {
    if (settings.period_days < 1) return;  // build_periods reports it
    const std::vector<DateCell> dates = collect(quads);
    const Extremes e = extremes(dates);
    if (!e.latest) return;
    const Date latest = e.latest->date;
    const Date earliest = e.earliest->date;
    if (latest < settings.start) return;
    const long long count = periods_between(settings.start, latest, settings.period_days);
    if (count <= max_periods) return;

    const std::string limit = std::to_string(count) + " quinzenas de " +
                              std::to_string(settings.period_days) +
                              " dias, mais que o limite de " + std::to_string(max_periods) + ": ";
    const std::string latest_words =
        fmt(latest) + ", na celula " + cell_words(*e.latest->quad, e.latest->act, e.latest->end);
    // The workbook's own dates fit within the limit: the first period starts too early.
    if (earliest > settings.start &&
        periods_between(earliest, latest, settings.period_days) <= max_periods) {
        throw Stop("o calendario teria " + limit + "a primeira quinzena comeca em " +
                   fmt(settings.start) +
                   " (chave quinzena.data_inicio do arquivo de cores), muito antes da data mais "
                   "cedo da planilha, " +
                   fmt(earliest) + ", na celula " +
                   cell_words(*e.earliest->quad, e.earliest->act, e.earliest->end) +
                   ". Confira o ano de quinzena.data_inicio.");
    }
    throw Stop("o calendario teria " + limit + "a data mais tarde da planilha e " + latest_words +
               ". Confira o ano dessa data.");
}

Status status(const std::optional<Date>& inicio, const std::optional<Date>& termino, Date p_end) {
    if (!inicio || *inicio > p_end) return Status::none;
    return termino && *termino <= p_end ? Status::concluido : Status::andamento;
}

bool drawn_by(const Quadrant& q, Date last_end) {
    for (const Activity a : {Activity::geo, Activity::inf, Activity::sup}) {
        const std::optional<Date>& start = inputs::span_of(q, a).start;
        if (start && *start <= last_end) return true;
    }
    return false;
}

std::string fmt_num(long long num) {
    return (num >= 0 && num <= 9 ? "0" : "") + std::to_string(num);
}

std::string describe_period(const Period& p) {
    return fmt_num(p.num) + " (" + fmt(p.p_start) + " a " + fmt(p.p_end) + ")";
}

}  // namespace quinzenas::schedule
