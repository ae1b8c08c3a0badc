#pragma once
#include <vector>

#include "deck/markup.hpp"
#include "inputs/workbook.hpp"
#include "ooxml/presentation.hpp"

namespace quinzenas {

// Draws, on a fortnight slide, the state of the works on `p_end`: a rectangle over every quadrant
// whose geotechnics has started, then the infrastructure corner markers, then the superstructure
// ones.
void add_quadrant_overlays(const Slide& slide, Date p_end, const std::vector<Quadrant>& quads,
                           double marker_frac, Markup& markup);

}  // namespace quinzenas
