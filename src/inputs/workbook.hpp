#pragma once
#include <regex>
#include <string>
#include <vector>

#include "core/activity.hpp"
#include "ooxml/cell.hpp"

namespace quinzenas::inputs {

using ooxml::CellValue;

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
};

const Span& span_of(const Quadrant& q, core::Activity a);

// The quadrant code: "^(\d+)-(\d+)/([A-Z0-9]+)-([A-Z0-9]+)$".
const std::regex& pat();

// A date-time gives its calendar date (time dropped); any other value comes back unchanged.
CellValue to_date(const CellValue& v);

// Every valid quadrant row of the workbook at `path`, in row order.
std::vector<Quadrant> parse_quads(const std::string& path);

// Throws the Stop for a workbook without a single valid quadrant row.
void check_quads(const std::vector<Quadrant>& quads);

}  // namespace quinzenas::inputs
