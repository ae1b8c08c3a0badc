#include "inputs/cell_words.hpp"

#include "core/date.hpp"
#include "core/listing.hpp"
#include "core/number_text.hpp"
#include "core/quote.hpp"

namespace quinzenas::inputs {

namespace {

using core::number_text;
using spreadsheet::DateTime;
using spreadsheet::Duration;
using spreadsheet::TimeOfDay;

// "12:30", or "12:30:15" when the seconds are not whole minutes.
std::string clock_text(double seconds) {
    if (!(seconds >= 0 && seconds < 1e9)) return number_text(seconds) + " segundos";
    const long long total = static_cast<long long>(seconds);
    const auto two = [](long long n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    std::string s = two(total / 3600) + ":" + two(total / 60 % 60);
    if (total % 60 != 0) s += ":" + two(total % 60);
    return s;
}

}  // namespace

std::string value_words(const CellValue& v) {
    struct Words {
        std::string operator()(const std::monostate&) const { return "vazio"; }
        std::string operator()(const std::string& s) const {
            return "texto " + core::quote(s, '\'');
        }
        std::string operator()(double d) const { return "numero " + number_text(d); }
        std::string operator()(bool b) const {
            return std::string("valor logico ") + (b ? "VERDADEIRO" : "FALSO");
        }
        std::string operator()(const DateTime& dt) const {
            return "data e hora " + core::fmt(dt.date) + " " + clock_text(dt.seconds);
        }
        std::string operator()(const core::Date& d) const { return "data " + core::fmt(d); }
        std::string operator()(const TimeOfDay& t) const { return "hora " + clock_text(t.seconds); }
        std::string operator()(const Duration& u) const {
            return "duracao de " + number_text(u.days) + " dias";
        }
    };
    return std::visit(Words{}, v);
}

std::string role_words(const Quadrant& q, core::Activity a, bool end) {
    return std::string(end ? "termino" : "inicio") + " da " + core::activity_name(a) +
           " do quadrante " + code_of(q);
}

std::string cell_words(const Quadrant& q, core::Activity a, bool end) {
    return date_cell(q, a, end) + " (" + role_words(q, a, end) + ")";
}

std::string undated_list(const std::vector<DateCell>& cells) {
    if (cells.size() < 2) return "";
    std::vector<std::string> lines;
    lines.reserve(cells.size());
    for (const DateCell& c : cells) {
        lines.push_back(date_cell(*c.quad, c.act, c.end) + ": " + value_words(*c.value) + " (" +
                        role_words(*c.quad, c.act, c.end) + ")");
    }
    return "\nCelulas de inicio e termino que nao sao datas (" + std::to_string(cells.size()) +
           "):" + core::listing(lines);
}

}  // namespace quinzenas::inputs
