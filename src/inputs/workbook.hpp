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
};

const Span& span_of(const Quadrant& q, core::Activity a);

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

// Every valid quadrant row of the workbook at `path`, in row order.
std::vector<Quadrant> parse_quads(const std::string& path);

// Throws the Stop for a workbook without a single valid quadrant row.
void check_quads(const std::vector<Quadrant>& quads);

}  // namespace quinzenas::inputs
