#pragma once

#include "presentation/presentation.hpp"

namespace quinzenas::presentation {

// The slide is hidden in a slide show (show="0").
bool is_hidden(const Slide& slide);

}  // namespace quinzenas::presentation
