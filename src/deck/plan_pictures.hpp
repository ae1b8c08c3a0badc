#pragma once
#include <vector>

#include "inputs/site_plan.hpp"
#include "presentation/presentation.hpp"
#include "schedule/geometry.hpp"

namespace quinzenas::deck {

// The plan the overlays of the fortnight slide `slide` are drawn on: the built-in plan when
// `pictures` is empty (nothing is read from the slide), else the colours file's pictures where
// the slide shows them, each found by its name among the slide's top-level pictures with its
// offset, extent and crop. A Stop names the picture's key in the colours file when the slide has
// no top-level picture of that name (listing the names of those it has), when the picture is
// rotated or flipped, or when it lies only inside a group; and, on either plan, when markers of
// `marker_frac` would not fit on the slide.
schedule::Plan plan_on(const presentation::Slide& slide,
                       const std::vector<inputs::PlanPicture>& pictures, double marker_frac);

// The colours file's pictures with the size in pixels of each image that the slide `slide` of
// `prs` shows under its name, read from its part's header when it is PNG, JPEG, GIF, BMP or TIFF.
// A Stop names the key of a size the file gives that differs from the image's (the size typed
// and the image's), the picture whose image's header is damaged, and the key of a size left out
// of the file for an image of another kind (EMF, WMF, SVG, a linked picture). A picture the
// slide lacks as a top-level picture is left as it is, for plan_on to name.
std::vector<inputs::PlanPicture> sized_pictures(presentation::Presentation& prs,
                                                const presentation::Slide& slide,
                                                std::vector<inputs::PlanPicture> pictures);

}  // namespace quinzenas::deck
