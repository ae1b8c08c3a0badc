#pragma once
#include <string>

#include "inputs/settings.hpp"
#include "presentation/presentation.hpp"
#include "schedule/calendar.hpp"

namespace quinzenas::deck {

inline constexpr long long ALPHA_LEGEND = 100000;

// The top-level text box that holds a fortnight slide's title, the one shape its copies change.
inline constexpr const char* TITLE_SHAPE_NAME = "CaixaDeTexto 5";

// Writes "Quinzena NN (start a end)" and `suffix` into the last run of the first paragraph of the
// slide's title text box, "CaixaDeTexto 5".
void set_quinzena_title(const presentation::Slide& slide, const schedule::Period& period,
                        const std::string& suffix = "");

// Writes `text` in the same place.
void set_title(const presentation::Slide& slide, const std::string& text);

// Recolours the legend with the fill and border colours of the colours file: the shapes its
// "legenda" section names (tables.legend), at the top level or in groups, every shape of each
// name, given an outline where they have none; without that section, the legend rectangles
// ("Rounded..." children of top-level groups, told apart by their vertical position). A name the
// slide lacks is a Stop naming its key and listing the names of the slide's shapes, and so is a
// named shape that takes no fill (a group).
void update_legend_colors(const presentation::Slide& slide, const inputs::ColourTables& tables);

}  // namespace quinzenas::deck
