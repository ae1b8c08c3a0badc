#pragma once
#include <string>
#include <vector>

#include "core/date.hpp"
#include "deck/markup.hpp"
#include "inputs/workbook.hpp"
#include "ooxml/presentation.hpp"

namespace quinzenas::deck {

// The state of the works on `p_end` as shape markup: a rectangle over every quadrant whose
// geotechnics has started, then the infrastructure corner markers, then the superstructure ones.
// The slide is taken as the only one: a failure names the cells that fail by `p_end`.
std::string overlay_shapes(core::Date p_end, const std::vector<inputs::Quadrant>& quads,
                           double marker_frac, Markup& markup);

// The overlays of `p_end` as add_quadrant_overlays writes them into a fortnight slide, failing as
// it does, to be written into the slide later.
std::string quadrant_overlays(core::Date p_end, core::Date last_end,
                              const std::vector<inputs::Quadrant>& quads, double marker_frac,
                              Markup& markup);

// Draws the overlays of `p_end` over the plan pictures of a fortnight slide, on top of its own
// shapes, and finishes the slide. A date that is no date or a quadrant the plan grid lacks fails
// naming its cell and every other cell of the workbook that fails the same way on the fortnight
// slides up to the last one, which ends on `last_end`.
void add_quadrant_overlays(ooxml::Presentation& prs, const ooxml::Slide& slide, core::Date p_end,
                           core::Date last_end, const std::vector<inputs::Quadrant>& quads,
                           double marker_frac, Markup& markup);

}  // namespace quinzenas::deck
