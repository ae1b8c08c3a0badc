#pragma once
#include "presentation/presentation.hpp"

namespace quinzenas::presentation {

// Sets the Slides count of the extended properties (docProps/app.xml), when they give one.
void update_slide_count(Presentation& prs);

}  // namespace quinzenas::presentation
