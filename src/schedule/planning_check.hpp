#pragma once
#include <vector>

#include "inputs/settings.hpp"
#include "inputs/workbook.hpp"
#include "schedule/calendar.hpp"
#include "schedule/geometry.hpp"

namespace quinzenas::schedule {

// The planning checked once, before any slide is made, and the fortnights it spans. In this order:
// - a calendar longer than MAX_PERIODS is a Stop (require_periods_within);
// - a start or end that holds neither a date nor a blank value (UndatedCell::blank) fails naming
//   its cell and listing every such cell;
// - the fortnights are made (build_periods, with its failures);
// - a start holding a blank value that is not empty (0, "", FALSE, a zero duration), or such an
//   end of an activity that has a start date, fails as no date a slide can compare, naming every
//   such cell; and a quadrant drawn on some slide (it has a start date) whose code the grid of
//   `grid` lacks fails naming what is missing, the picture in words and the quadrant's cell, then
//   listing every drawn quadrant the grid lacks. Of these, the one named first is the one the
//   slides would meet first: slide by slide, the geotechnics rectangles quadrant by quadrant, then
//   the infrastructure markers, then the superstructure ones.
// Every failure but the Stops is std::runtime_error. `grid` needs no placement (plan_grid).
std::vector<Period> check_planning(const inputs::Planning& planning,
                                   const inputs::FortnightSettings& settings, const Plan& grid);

// A quadrant with an actual start (drawn on the slides up to the status date, planned or not)
// whose code the grid of `grid` lacks is a Stop listing every such quadrant's cell and what the
// grid lacks.
void require_actual_on_grid(const std::vector<inputs::Quadrant>& quads, const Plan& grid);

}  // namespace quinzenas::schedule
