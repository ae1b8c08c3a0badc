#include "schedule/calendar.hpp"

#include <algorithm>
#include <charconv>
#include <limits>
#include <stdexcept>

#include "core/number_text.hpp"
#include "core/stop.hpp"

namespace quinzenas::schedule {

namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::sys_days;
using std::chrono::year;

using core::number_text;
using core::Stop;
using inputs::CellValue;
using inputs::FortnightSettings;
using inputs::Quadrant;
using inputs::Span;
using ooxml::DateTime;
using ooxml::Duration;
using ooxml::TimeOfDay;

const long long FIRST_DAY = sys_days{year{1} / month{1} / day{1}}.time_since_epoch().count();
const long long LAST_DAY = sys_days{year{9999} / month{12} / day{31}}.time_since_epoch().count();

// A start or end that is not a date, as the planner would recognise it in the workbook.
std::string describe(const CellValue& v) {
    struct Describe {
        std::string operator()(const std::monostate&) const { return "vazio"; }
        std::string operator()(const std::string& s) const { return "texto '" + s + "'"; }
        std::string operator()(double d) const { return "numero " + number_text(d); }
        std::string operator()(bool b) const {
            return std::string("valor logico ") + (b ? "VERDADEIRO" : "FALSO");
        }
        std::string operator()(const DateTime& dt) const { return "data e hora " + fmt(dt.date); }
        std::string operator()(const Date& d) const { return "data " + fmt(d); }
        std::string operator()(const TimeOfDay&) const { return "hora"; }
        std::string operator()(const Duration&) const { return "duracao"; }
    };
    return std::visit(Describe{}, v);
}

// Values that count as no date at all: besides an empty cell, the number zero, the empty text,
// FALSE and a zero duration.
bool is_blank(const CellValue& v) {
    if (std::holds_alternative<std::monostate>(v)) return true;
    if (const double* d = std::get_if<double>(&v)) return *d == 0;
    if (const std::string* s = std::get_if<std::string>(&v)) return s->empty();
    if (const bool* b = std::get_if<bool>(&v)) return !*b;
    if (const Duration* u = std::get_if<Duration>(&v)) return u->days == 0;
    return false;
}

// The date of a start or end that status has to compare with a period's last day.
Date date_to_compare(const CellValue& v, const char* what) {
    if (const Date* d = std::get_if<Date>(&v)) return *d;
    throw std::runtime_error(std::string("o ") + what +
                             " de uma atividade nao e uma data: " + describe(v));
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
    // Collect every start and end, in quadrant order and within a quadrant geo, inf, sup.
    std::vector<const CellValue*> dates;
    for (const Quadrant& q : quads) {
        for (const Span* span : {&q.geo, &q.inf, &q.sup}) {
            for (const CellValue* v : {&span->start, &span->end}) {
                if (!is_blank(*v)) dates.push_back(v);
            }
        }
    }
    if (dates.empty()) throw Stop("ERRO: a planilha nao tem nenhuma data preenchida.");
    for (const CellValue* v : dates) {
        if (!std::holds_alternative<Date>(*v)) {
            throw std::runtime_error(
                "a planilha tem, entre as datas de inicio e termino, um valor que nao e data: " +
                describe(*v));
        }
    }
    Date data_fim = std::get<Date>(*dates.front());
    for (const CellValue* v : dates) data_fim = std::max(data_fim, std::get<Date>(*v));

    if (data_fim < settings.start) {
        throw Stop(
            "ERRO: todas as datas da planilha sao anteriores ao inicio da primeira quinzena (" +
            fmt(settings.start) + ").");
    }

    std::vector<Period> periods;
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

Status status(const CellValue& inicio, const CellValue& termino, Date p_end) {
    if (std::holds_alternative<std::monostate>(inicio)) return Status::none;
    if (date_to_compare(inicio, "inicio") > p_end) return Status::none;
    if (std::holds_alternative<std::monostate>(termino)) return Status::andamento;
    return date_to_compare(termino, "termino") <= p_end ? Status::concluido : Status::andamento;
}

std::string fmt(Date d) {
    const unsigned dd = static_cast<unsigned>(d.day());
    const unsigned mm = static_cast<unsigned>(d.month());
    std::string s;
    s += static_cast<char>('0' + dd / 10);
    s += static_cast<char>('0' + dd % 10);
    s += '/';
    s += static_cast<char>('0' + mm / 10);
    s += static_cast<char>('0' + mm % 10);
    s += '/';
    s += std::to_string(static_cast<int>(d.year()));
    return s;
}

std::string fmt_num(long long num) {
    return (num >= 0 && num <= 9 ? "0" : "") + std::to_string(num);
}

std::string describe_period(const Period& p) {
    return fmt_num(p.num) + " (" + fmt(p.p_start) + " a " + fmt(p.p_end) + ")";
}

}  // namespace quinzenas::schedule
