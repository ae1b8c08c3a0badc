#include "schedule/planning_check.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>

#include "core/listing.hpp"
#include "core/stop.hpp"
#include "inputs/cell_words.hpp"

namespace quinzenas::schedule {

namespace {

using core::Activity;
using inputs::Planning;
using inputs::Quadrant;
using inputs::UndatedCell;

// Where a slide meets a fault: the slide's index, the step of its drawing (0 the geotechnics
// rectangles, 1 and 2 the statuses and corners of the infrastructure markers, 3 and 4 those of
// the superstructure), the quadrant, and within a rectangle its status (0) before its grid (1).
using Meeting = std::tuple<std::size_t, int, std::size_t, int>;

constexpr int status_step(Activity a) {
    return a == Activity::geo ? 0 : a == Activity::inf ? 1 : 3;
}
constexpr int grid_step(Activity a) { return a == Activity::geo ? 0 : a == Activity::inf ? 2 : 4; }

// The first slide whose fortnight ends on or after `d`, a day no later than the last one's end.
std::size_t slide_of(const std::vector<Period>& periods, Date d) {
    const auto at = std::lower_bound(periods.begin(), periods.end(), d,
                                     [](const Period& p, Date day) { return p.p_end < day; });
    return static_cast<std::size_t>(at - periods.begin());
}

// Every start and end that holds something other than a date or a blank value.
void require_dates(const Planning& planning) {
    std::vector<const UndatedCell*> not_dates;
    for (const UndatedCell& c : planning.undated) {
        if (!c.blank) not_dates.push_back(&c);
    }
    if (not_dates.empty()) return;
    const UndatedCell& c = *not_dates.front();
    throw std::runtime_error(
        "a planilha tem, entre as datas de inicio e termino, um valor que nao e data: " + c.value +
        " na celula " + inputs::cell_words(planning.quads[c.quad], c.act, c.end) +
        inputs::undated_list(planning.quads, not_dates));
}

// What of the quadrant's code the grid lacks on its picture, in the order `keys` are looked up
// (0 and 1 the columns c1 and c2, 2 and 3 the rows r1 and r2); a key named twice in a row is named
// once.
std::vector<std::string> missing_keys(const Plan& grid, const Quadrant& q,
                                      const std::array<int, 4>& keys) {
    const PlanImage& img = grid.images[which_image(grid, q.c1, q.c2)];
    std::vector<std::string> out;
    for (const int k : keys) {
        const std::optional<std::string> m = k == 0   ? col_missing(img, q.c1)
                                             : k == 1 ? col_missing(img, q.c2)
                                             : k == 2 ? row_missing(img, q.r1)
                                                      : row_missing(img, q.r2);
        if (m && (out.empty() || out.back() != *m)) out.push_back(*m);
    }
    return out;
}

// The rectangle looks up c1, c2, r1, r2; the corner markers, corner by corner, (c1, r1), (c1, r2),
// (c2, r1), (c2, r2), the column before the row: c1, r1, r2, c2 come first.
constexpr std::array<int, 4> RECTANGLE_KEYS = {0, 1, 2, 3};
constexpr std::array<int, 4> CORNER_KEYS = {0, 2, 3, 1};

[[noreturn]] void fail_undated(const Planning& planning,
                               const std::vector<const UndatedCell*>& cells, const UndatedCell& c) {
    throw std::runtime_error(std::string("o ") + (c.end ? "termino" : "inicio") +
                             " de uma atividade nao e uma data: " + c.value + " na celula " +
                             inputs::cell_words(planning.quads[c.quad], c.act, c.end) +
                             inputs::undated_list(planning.quads, cells));
}

// The quadrants drawn by `last_end`, the last slide's end, are those with a start date.
[[noreturn]] void fail_off_grid(const Plan& grid, const std::vector<Quadrant>& quads,
                                const Quadrant& q, const std::string& missing, Date last_end) {
    const PlanImage& img = grid.images[which_image(grid, q.c1, q.c2)];
    std::string text = missing + " (a " + img.words + "); ela foi procurada para o quadrante " +
                       inputs::code_of(q) + " da celula " + inputs::code_cell(q) + " (linha " +
                       std::to_string(q.row) + " da planilha)";
    std::vector<std::string> off_grid;
    for (const Quadrant& other : quads) {
        if (!drawn_by(other, last_end)) continue;
        const std::vector<std::string> keys = missing_keys(grid, other, RECTANGLE_KEYS);
        if (keys.empty()) continue;
        std::string line = inputs::code_cell(other) + ": quadrante " + inputs::code_of(other) +
                           ", na " + grid.images[which_image(grid, other.c1, other.c2)].name + ": ";
        for (std::size_t i = 0; i < keys.size(); ++i) line += (i ? "; " : "") + keys[i];
        off_grid.push_back(line);
    }
    if (off_grid.size() > 1) {
        text += "\nQuadrantes desenhados que a grade das plantas nao tem (" +
                std::to_string(off_grid.size()) + "):" + core::listing(off_grid);
    }
    throw std::runtime_error(text);
}

// A fault a slide would meet: a start or end it cannot compare, or a quadrant whose grid key
// `missing` it cannot look up.
struct Fault {
    Meeting at;
    const UndatedCell* cell = nullptr;
    const Quadrant* quad = nullptr;
    std::string missing;
};

// The faults the slides would meet while drawing, the first one they would meet thrown.
void require_drawable(const Planning& planning, const std::vector<Period>& periods,
                      const Plan& grid) {
    const std::vector<Quadrant>& quads = planning.quads;
    std::optional<Fault> first;
    const auto meet = [&first](Fault f) {
        if (!first || f.at < first->at) first = std::move(f);
    };
    // A blank start is compared on every slide, a blank end once its activity has started
    // (every start date lies within the calendar).
    std::vector<const UndatedCell*> uncomparable;
    for (const UndatedCell& c : planning.undated) {
        const std::optional<Date>& start = inputs::span_of(quads[c.quad], c.act).start;
        if (c.end && !start) continue;
        uncomparable.push_back(&c);
        meet({{c.end ? slide_of(periods, *start) : 0, status_step(c.act), c.quad, 0},
              &c,
              nullptr,
              {}});
    }
    for (std::size_t i = 0; i < quads.size(); ++i) {
        for (const Activity a : {Activity::geo, Activity::inf, Activity::sup}) {
            const std::optional<Date>& start = inputs::span_of(quads[i], a).start;
            if (!start) continue;
            const std::vector<std::string> keys =
                missing_keys(grid, quads[i], a == Activity::geo ? RECTANGLE_KEYS : CORNER_KEYS);
            if (keys.empty()) continue;
            meet({{slide_of(periods, *start), grid_step(a), i, 1}, nullptr, &quads[i], keys[0]});
        }
    }
    if (!first) return;
    if (first->cell) fail_undated(planning, uncomparable, *first->cell);
    fail_off_grid(grid, quads, *first->quad, first->missing, periods.back().p_end);
}

}  // namespace

std::vector<Period> check_planning(const Planning& planning,
                                   const inputs::FortnightSettings& settings, const Plan& grid) {
    require_periods_within(planning.quads, settings, MAX_PERIODS);
    require_dates(planning);
    std::vector<Period> periods = build_periods(planning.quads, settings);
    require_drawable(planning, periods, grid);
    return periods;
}

void require_actual_on_grid(const std::vector<Quadrant>& quads, const Plan& grid) {
    std::vector<std::string> off_grid;
    for (const Quadrant& q : quads) {
        for (const Activity a : {Activity::geo, Activity::inf, Activity::sup}) {
            if (!inputs::actual_span_of(q, a).start) continue;
            const std::vector<std::string> keys =
                missing_keys(grid, q, a == Activity::geo ? RECTANGLE_KEYS : CORNER_KEYS);
            if (keys.empty()) continue;
            std::string line = inputs::code_cell(q) + ": quadrante " + inputs::code_of(q) +
                               ", na " + grid.images[which_image(grid, q.c1, q.c2)].name + ": ";
            for (std::size_t i = 0; i < keys.size(); ++i) line += (i ? "; " : "") + keys[i];
            off_grid.push_back(line);
            break;
        }
    }
    if (off_grid.empty()) return;
    throw core::Stop(
        "a planilha tem datas realizadas em quadrantes que a grade das plantas nao "
        "tem; confira o codigo do quadrante (" +
        std::to_string(off_grid.size()) + "):" + core::listing(off_grid));
}

}  // namespace quinzenas::schedule
