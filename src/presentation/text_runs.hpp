#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "presentation/shape_tree.hpp"

namespace quinzenas::presentation {

// A text run (a:r) of a shape.
struct Run {
    xmlNode* node = nullptr;
};

// The runs of the paragraph at `paragraph` (from 0) of the shape's text body; none when the
// shape has no text body or no such paragraph.
std::vector<Run> runs(Shape shape, std::size_t paragraph);

// Replaces the run's text; its properties (a:rPr) stay.
void set_text(Run run, const std::string& text);

}  // namespace quinzenas::presentation
