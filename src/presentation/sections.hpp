#pragma once
#include "presentation/presentation.hpp"

namespace quinzenas::presentation {

// Brings the section list (p14:sectionLst), when there is one, in line with the slide id list:
// walking the slides in order, a slide that was the first of its section begins that section
// again, and every other slide, new ones included, joins the section begun last. Sections are
// listed in the order they begin; one left empty stays after the section it followed; names and
// ids stay.
void regroup_sections(Presentation& prs);

}  // namespace quinzenas::presentation
