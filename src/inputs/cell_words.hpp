#pragma once
#include <string>
#include <vector>

#include "core/activity.hpp"
#include "inputs/workbook.hpp"

namespace quinzenas::inputs {

// What a start or end is to the planner: "inicio da geotecnia do quadrante 1-2/D-C".
std::string role_words(const Quadrant& q, core::Activity a, bool end);

// A start or end: its cell, and what it is to the planner.
// "Planejamento!C5 (inicio da geotecnia do quadrante 1-2/D-C)"
std::string cell_words(const Quadrant& q, core::Activity a, bool end);

// What follows the message about the first of `cells`, starts and ends of `quads` that hold no
// date: "" for one cell; for more, "\nCelulas de inicio e termino que nao sao datas (3):" and a
// line for each, "Planejamento!C5: texto 'x' (inicio da geotecnia do quadrante 1-2/D-C)", as many
// as core::listing shows.
std::string undated_list(const std::vector<Quadrant>& quads,
                         const std::vector<const UndatedCell*>& cells);

}  // namespace quinzenas::inputs
