/*
 * Builds the planner-facing names of the cells holding actual start and end dates, and checks
 * those dates. actual_cell turns a quadrant, activity and start/end flag into a cell from
 * `first_column`. actual_cell_words adds the role and quadrant code to that cell.
 * fail_undated_actual and check_actual_dates each throw a single core::Stop. Its text is the first
 * fault's sentence, followed, through more_of, by a counted heading and one line per fault when
 * there is more than one.
 */
#include "inputs/actual_dates.hpp"

#include "core/listing.hpp"
#include "core/stop.hpp"
#include "inputs/cell_words.hpp"

namespace quinzenas::inputs {

namespace {

using core::Activity;
using core::Date;
using core::fmt;

constexpr Activity ACTIVITIES[] = {Activity::geo, Activity::inf, Activity::sup};

// Places each date within the six actual columns: geo start 0, geo end 1, inf 2 and 3, sup 4 and
// 5. So sup's end, for example, is 4 + 1 = 5, the last of the six.
std::size_t offset_of(Activity a, bool end) {
    return (a == Activity::geo ? 0 : a == Activity::inf ? 2 : 4) + (end ? 1 : 0);
}

// Gives a pointer into the quadrant's Span, or null when the date is absent, so the checks below
// can test presence and compare in one expression.
const Date* day(const std::optional<Date>& d) { return d ? &*d : nullptr; }

// What follows the first fault's sentence when there are more: a heading and a line for each.
std::string more_of(const char* heading, const std::vector<std::string>& lines) {
    // With one fault, or none, the first sentence already says everything, so nothing is added.
    if (lines.size() < 2) return "";
    return std::string("\n") + heading + " (" + std::to_string(lines.size()) +
           "):" + core::listing(lines);
}

}  // namespace

std::string actual_role(Activity a, bool end) {
    return std::string(end ? "termino" : "inicio") + " realizado da " + core::activity_name(a);
}

std::string actual_cell(const Quadrant& q, Activity a, bool end, std::size_t first_column) {
    return cell_ref(q.row, first_column - 1 + offset_of(a, end));
}

std::string actual_cell_words(const Quadrant& q, Activity a, bool end, std::size_t first_column) {
    return actual_cell(q, a, end, first_column) + " (" + actual_role(a, end) + " do quadrante " +
           code_of(q) + ")";
}

void fail_undated_actual(const std::vector<UndatedActual>& undated,
                         const std::vector<Quadrant>& quads, std::size_t first_column) {
    std::vector<std::string> lines;
    for (const UndatedActual& u : undated) {
        const Quadrant& q = quads.at(u.quad);
        lines.push_back(actual_cell(q, u.act, u.end, first_column) + ": " + u.value + " (" +
                        actual_role(u.act, u.end) + " do quadrante " + code_of(q) + ")");
    }
    // Expects `undated` to hold at least one entry; its first entry supplies the sentence, and
    // every entry supplies a line.
    const UndatedActual& first = undated.front();
    throw core::Stop(
        "a planilha tem, entre as datas de inicio e termino realizados, um valor que nao e data: " +
        first.value + " na celula " +
        actual_cell_words(quads.at(first.quad), first.act, first.end, first_column) + "." +
        more_of("Celulas de inicio e termino realizados que nao sao datas", lines));
}

void check_actual_dates(const std::vector<Quadrant>& quads, std::size_t first_column,
                        Date status_date) {
    // Every sentence passed to fault is non-empty, so an empty `first` means no fault has been
    // recorded yet; later faults only add lines.
    std::string first;
    std::vector<std::string> lines;
    const auto fault = [&](std::string sentence, std::string line) {
        if (first.empty()) first = std::move(sentence);
        lines.push_back(std::move(line));
    };
    for (const Quadrant& q : quads) {
        for (const Activity a : ACTIVITIES) {
            const Span& s = actual_span_of(q, a);
            const Date* start = day(s.start);
            const Date* end = day(s.end);
            const std::string end_cell = actual_cell_words(q, a, true, first_column);
            // An end without a start takes this branch and skips the order check. In the else
            // branch `start` is non-null whenever `end` is, so *start is read only when it exists.
            if (end && !start) {
                fault("o termino realizado " + fmt(*end) + " na celula " + end_cell +
                          " nao tem inicio realizado na celula " +
                          actual_cell(q, a, false, first_column) +
                          ": preencha o inicio ou apague o termino.",
                      end_cell + ": termino sem inicio");
            } else if (end && *end < *start) {
                fault("o termino realizado " + fmt(*end) + " na celula " + end_cell +
                          " e anterior ao inicio realizado " + fmt(*start) + " na celula " +
                          actual_cell(q, a, false, first_column) + ".",
                      end_cell + ": termino " + fmt(*end) + " antes do inicio " + fmt(*start));
            }
            // Both dates are also checked against the status date, independently of the checks
            // above. An end that is before its start and after the status date therefore adds two
            // lines for the same cell.
            for (const bool is_end : {false, true}) {
                const Date* d = is_end ? end : start;
                // A date equal to the status date passes; only a strictly later one is a fault.
                if (!d || !(*d > status_date)) continue;
                const std::string cell = actual_cell_words(q, a, is_end, first_column);
                fault("a data realizada " + fmt(*d) + " na celula " + cell +
                          " e posterior a data de corte " + fmt(status_date) +
                          " (chave realizado.data_corte do arquivo de cores): o que foi realizado "
                          "ja aconteceu. Confira a data ou a data de corte.",
                      cell + ": " + fmt(*d) + " depois da data de corte");
            }
        }
    }
    if (!first.empty()) {
        throw core::Stop(first + more_of("Datas realizadas a corrigir", lines));
    }
}

}  // namespace quinzenas::inputs
