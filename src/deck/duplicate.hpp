#pragma once
#include <cstddef>

#include "presentation/presentation.hpp"
#include "presentation/slide_copy.hpp"

namespace quinzenas::deck {

// What a copy of the fortnight slide shares with it, owns, or leaves behind: it shares media,
// other slides, layouts, masters, themes and every part of the presentation as a whole; it
// leaves notes and comments with the fortnight slide; it owns a copy of everything else the
// slide relates (charts with their workbooks, SmartArt parts, embedded objects, VML drawings,
// tags, ink, controls, parts of unknown kinds) and of what those reach but media.
presentation::Carry copy_policy(const presentation::Related& related);

// Appends a copy of the slide at `source_index` on the same layout (see copy_policy).
presentation::Slide duplicate_slide(presentation::Presentation& prs, std::size_t source_index);
// The same from the fortnight slide kept to be copied (presentation::keep_as_source).
presentation::Slide duplicate_slide(presentation::Presentation& prs,
                                    presentation::SlideSource& source);

}  // namespace quinzenas::deck
