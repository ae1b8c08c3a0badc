#pragma once
#include <string>
#include <vector>

#include "deck/markup.hpp"
#include "inputs/settings.hpp"
#include "inputs/workbook.hpp"
#include "schedule/calendar.hpp"

namespace quinzenas::deck {

// Opens the template, makes one fortnight slide per period (slide 2 and copies of it) with its
// title and overlays, moves the closing slide to the end and saves the result at `output_path`.
// Returns the number of slides of the saved deck.
std::size_t assemble_deck(const std::string& template_path, const std::string& output_path,
                          const std::vector<schedule::Period>& periods,
                          const std::vector<inputs::Quadrant>& quads,
                          const inputs::ColourTables& tables, Markup& markup);

}  // namespace quinzenas::deck
