#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "core/activity.hpp"
#include "core/date.hpp"
#include "inputs/workbook.hpp"

namespace quinzenas::inputs {

// The actual dates take six columns: the start and end of geo, inf and sup, in that order.
inline constexpr std::size_t ACTUAL_COLUMNS = 6;

// What an actual date's column holds: "inicio realizado da geotecnia".
std::string actual_role(core::Activity a, bool end);

// An actual date's cell, "Planejamento!I5", and it with what it is to the planner:
// "Planejamento!I5 (inicio realizado da geotecnia do quadrante 1-2/D-C)". `first_column` is the
// first column of the actual dates, counted from 1 for column A.
std::string actual_cell(const Quadrant& q, core::Activity a, bool end, std::size_t first_column);
std::string actual_cell_words(const Quadrant& q, core::Activity a, bool end,
                              std::size_t first_column);

// An actual start or end whose cell holds a value that is no date.
struct UndatedActual {
    std::size_t quad;  // an index of the quadrants read
    core::Activity act;
    bool end;
    std::string value;  // as the planner recognises it: "texto 'x'", "numero 3"
};

// The Stop for actual dates that are no dates, naming the first one's cell and value, and then
// every one of them.
[[noreturn]] void fail_undated_actual(const std::vector<UndatedActual>& undated,
                                      const std::vector<Quadrant>& quads, std::size_t first_column);

// The actual dates against each other and the status date: an end without a start, an end
// before its start, a date after the status date are Stops naming the first such cell and its
// quadrant, and then every such cell. An actual date without a planned one is allowed.
void check_actual_dates(const std::vector<Quadrant>& quads, std::size_t first_column,
                        core::Date status_date);

}  // namespace quinzenas::inputs
