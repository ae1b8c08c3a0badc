#pragma once
#include <nlohmann/json.hpp>
#include <vector>

#include "inputs/settings.hpp"

namespace quinzenas::inputs {

// The "legenda" section of the colours file: the name of the fortnight slide's shape that shows
// each colour of the legend, as {"geotecnia": {"andamento": "<name>", "concluido": "<name>"},
// "infraestrutura": {...}, "superestrutura": {...}}, each shape with the colours `tables` gives
// its key. Empty without the section. A missing section or field, or a name that is not a text
// of at least one character, is a Stop naming its key. Other keys are ignored.
std::vector<LegendShape> read_legend(const nlohmann::json& doc, const ColourTables& tables);

// With actual dates: the shape that the "legenda" section names under "atrasado", recoloured in
// the late colours of `tables` (add_late_colours), added to tables.legend. Nothing without the
// section or the key; a name that is not a text of at least one character is a Stop naming it.
void add_late_legend(ColourTables& tables, const nlohmann::json& doc);

}  // namespace quinzenas::inputs
