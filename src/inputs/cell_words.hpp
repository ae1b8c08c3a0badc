#pragma once
#include <string>
#include <vector>

#include "core/activity.hpp"
#include "inputs/workbook.hpp"

namespace quinzenas::inputs {

// A value of the workbook as the planner recognises it in a spreadsheet program: its kind and
// its value ("texto 'x'", "numero 0", "data 14/12/2026", "vazio").
std::string value_words(const CellValue& v);

// What a start or end is to the planner: "inicio da geotecnia do quadrante 1-2/D-C".
std::string role_words(const Quadrant& q, core::Activity a, bool end);

// A start or end: its cell, and what it is to the planner.
// "Planejamento!C5 (inicio da geotecnia do quadrante 1-2/D-C)"
std::string cell_words(const Quadrant& q, core::Activity a, bool end);

// A start or end of the workbook: its quadrant, activity, side and value.
struct DateCell {
    const Quadrant* quad;
    core::Activity act;
    bool end;
    const CellValue* value;
};

// What follows the message about the first of `cells`, starts and ends that hold no date: ""
// for one cell; for more, "\nCelulas de inicio e termino que nao sao datas (3):" and a line for
// each, "Planejamento!C5: texto 'x' (inicio da geotecnia do quadrante 1-2/D-C)", as many as
// core::listing shows.
std::string undated_list(const std::vector<DateCell>& cells);

}  // namespace quinzenas::inputs
