#pragma once
#include <regex>
#include <string>
#include <vector>

#include "core/activity.hpp"
#include "spreadsheet/cell.hpp"

namespace quinzenas::inputs {

using spreadsheet::CellValue;

// Start and end of one activity: each empty (none), a Date, or the cell's value unchanged.
struct Span {
    CellValue start;
    CellValue end;
};

// One valid row of the "Planejamento" sheet.
struct Quadrant {
    long long c1 = 0, c2 = 0;
    std::string r1, r2;
    Span geo, inf, sup;
    std::size_t row = 0;  // the row of the sheet it was read from, counted from 1
    // The actual start and end of each activity: read only when the colours file keeps actual
    // dates (its "realizado" section), else empty.
    Span geo_real{}, inf_real{}, sup_real{};
};

const Span& span_of(const Quadrant& q, core::Activity a);
const Span& actual_span_of(const Quadrant& q, core::Activity a);

// Where a value of the workbook lies, as the planner finds it in a spreadsheet program:
// "Planejamento!C17". `column` counts from 0 for column A.
std::string cell_ref(std::size_t row, std::size_t column);

// The cell of a quadrant's code ("Planejamento!B17") and of the start or end of one of its
// activities ("Planejamento!E17").
std::string code_cell(const Quadrant& q);
std::string date_cell(const Quadrant& q, core::Activity a, bool end);

// The quadrant's code as read, without leading zeros: "1-2/D-C".
std::string code_of(const Quadrant& q);

// The quadrant code: "^(\d+)-(\d+)/([A-Z0-9]+)-([A-Z0-9]+)$".
const std::regex& pat();

// A date-time gives its calendar date (time dropped); any other value comes back unchanged.
CellValue to_date(const CellValue& v);

// Every valid quadrant row of the workbook at `path`, in row order. With `actual_first_column`
// (counted from 1 for column A; 0 for none) the six columns from it on are read too, the actual
// starts and ends, and nothing between H and them: a value there that is not a date is a Stop
// naming its cell and every other such cell. Without it no column past H is looked at.
std::vector<Quadrant> parse_quads(const std::string& path, std::size_t actual_first_column = 0);

// Throws the Stop for a workbook without a single valid quadrant row.
void check_quads(const std::vector<Quadrant>& quads);

}  // namespace quinzenas::inputs
