#pragma once
#include <optional>
#include <string>
#include <vector>

#include "schedule/geometry.hpp"

namespace quinzenas::inputs {
struct Quadrant;
}

namespace quinzenas::schedule {

// What the crop of a plan picture hides on the fortnight slide. The crop shows the picture's
// pixels from crop_l x width to (1 - crop_r) x width across and from crop_t x height to
// (1 - crop_b) x height down, edges included.

// The visible part of the picture, in its pixels.
struct VisiblePart {
    double x0, y0, x1, y1;
};
VisiblePart visible_part(const PlanImage& img);

// Whether a grid column at x (a row at y) of the picture lies in its visible part.
bool shows_x(const PlanImage& img, double px);
bool shows_y(const PlanImage& img, double py);

// A Stop for the quadrants of a described plan whose columns or rows lie, on the picture
// which_image gives them, in the part its crop hides (their overlays would hang off the picture's
// edge): the first named at length with its cell, the column or row and its key in the colours
// file, and the picture, then every such quadrant listed when there are several. Every quadrant
// of the workbook counts, drawn yet or not; a column or row the picture's grid lacks is left to
// the drawing, which names it. Nothing is checked on the built-in plan.
void require_quadrants_shown(const Plan& plan, const std::vector<inputs::Quadrant>& quads);

}  // namespace quinzenas::schedule
