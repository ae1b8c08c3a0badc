#pragma once
#include <string>
#include <vector>

#include "deck/overlay_kit.hpp"
#include "presentation/lines_and_labels.hpp"
#include "presentation/presentation.hpp"
#include "presentation/slide_copy.hpp"
#include "schedule/geometry.hpp"

namespace quinzenas::deck {

// The check slide ("conferir" in the "planta" section): the described grid drawn over the plan's
// pictures, for the planner to see at a glance a column shifted, mirrored or left out, a stale
// picture, in columns no quadrant uses yet too.

inline constexpr const char* CHECK_TITLE = "Conferencia da planta";
// Magenta, which plan drawings (black, greys, blues, pale fills) hardly have.
inline constexpr const char* CHECK_RGB = "FF00FF";

// A line or a label of the check slide, in EMU.
struct CheckLine {
    std::string name;
    long long x, y, cx, cy;
};
struct CheckLabel {
    std::string name;
    std::string text;
    long long x, y, cx, cy;
    presentation::TextAlign align;
    presentation::TextAnchor anchor;
};

// What the check slide draws: for each picture, each grid column its crop shows as a line down
// the picture's visible part with its number in a label centred above the picture (above its
// neighbours' labels, every other one, where they would touch; inside the picture's top edge
// where the slide has no room above it), each row shown as a line across with its label at the
// picture's left (inside its left edge where there is no room); and the paragraphs at the
// slide's foot: what the slide is, then for each picture whose crop hides some of its columns
// or rows, those ("12 (fora do recorte)").
struct CheckDrawing {
    std::vector<CheckLine> lines;
    std::vector<CheckLabel> labels;
    std::vector<std::string> foot;
};
CheckDrawing check_drawing(const schedule::Plan& plan);

// Adds the check slide as the deck's last slide and finishes it: a copy of the fortnight slide
// kept in `source` (its legend recoloured, no overlays) titled CHECK_TITLE, with check_drawing's
// lines and labels in CHECK_RGB and the foot in a box along the slide's bottom edge, their shape
// ids taken from `kit`.
void add_check_slide(presentation::Presentation& prs, presentation::SlideSource& source,
                     const schedule::Plan& plan, OverlayKit& kit);

}  // namespace quinzenas::deck
