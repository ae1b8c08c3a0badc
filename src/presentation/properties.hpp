#pragma once
#include <cstddef>

#include "presentation/presentation.hpp"

namespace quinzenas::presentation {

// Sets the Slides count of the extended properties (docProps/app.xml), when they give one.
// `hidden_added`: hidden slides added since the deck was opened, added to its HiddenSlides count
// when it gives one.
void update_slide_count(Presentation& prs, std::size_t hidden_added = 0);

}  // namespace quinzenas::presentation
