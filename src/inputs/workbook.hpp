#pragma once
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "core/activity.hpp"
#include "core/date.hpp"

namespace quinzenas::inputs {

// Start and end of one activity: the day its cell holds, or none when it holds no date (empty,
// or a value Planning::undated keeps).
struct Span {
    std::optional<core::Date> start;
    std::optional<core::Date> end;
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

// A start or end whose cell is not empty and holds no date.
struct UndatedCell {
    std::size_t quad = 0;  // its quadrant, an index of Planning::quads
    core::Activity act = core::Activity::geo;
    bool end = false;
    // A zero, an empty text, FALSE or a zero duration: the calendar takes it for a blank cell, but
    // a slide cannot compare it with its day.
    bool blank = false;
    std::string value;  // as the planner recognises it: "texto 'x'", "numero 0"
};

// The planning workbook as read: every valid quadrant row, in row order, and the starts and ends
// whose cells hold no date, in the same order (within a quadrant geo, inf, sup; start before end).
// A date-time cell gives its day.
struct Planning {
    std::vector<Quadrant> quads;
    std::vector<UndatedCell> undated;
};

// The planning of the workbook at `path`. With `actual_first_column` (counted from 1 for column
// A; 0 for none) the six columns from it on are read too, the actual starts and ends, and nothing
// between H and them: a value there that is not a date is a Stop naming its cell and every other
// such cell. Without it no column past H is looked at.
Planning parse_quads(const std::string& path, std::size_t actual_first_column = 0);

// Throws the Stop for a workbook without a single valid quadrant row.
void check_quads(const std::vector<Quadrant>& quads);

}  // namespace quinzenas::inputs
