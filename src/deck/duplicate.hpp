#pragma once
#include <cstddef>

#include "presentation/presentation.hpp"

namespace quinzenas::deck {

// Appends a copy of the slide at `source_index` on the same layout: its shapes, with every
// relationship reference redirected to the new slide's own relationships to the same parts.
presentation::Slide duplicate_slide(presentation::Presentation& prs, std::size_t source_index);

}  // namespace quinzenas::deck
