#pragma once
#include <functional>
#include <string>

#include "presentation/presentation.hpp"

namespace quinzenas::presentation {

// What a copy of a slide does with a relationship of the slide, or of a part the copy owns:
// leave it behind (the copy does without it; below the slide, a part left is shared), share
// its target with the slide, or own a copy of the target (and of what that reaches and owns).
enum class Carry { leave, share, own };
using CopyPolicy =
    std::function<Carry(const package::Relationship& r, const std::string& target_type)>;

// Appends a copy of `source` on the same layout: its whole markup (shapes, background, colour
// map override, transition, timing, the slide's attributes, name and tags...), with every
// relationship reference redirected to the copy's own relationships. External targets stay
// external; each internal relationship of the slide goes as `policy` says, and the copy keeps
// its own layout relationship whatever the policy says of the source's. What names one slide
// only is left out of the copy: the slide's creation id, and the extensions that refer to a
// relationship the copy leaves behind. A copied SmartArt data part names, in
// dsp:dataModelExt/@relId, the copy's relationship to its own drawing part.
Slide copy_slide(Presentation& prs, const Slide& source, const CopyPolicy& policy);

// A slide kept as its markup, so that copies of it can be made after its own tree is finished
// and freed: each copy is parsed from the markup, and only one tree is held at a time.
struct SlideMarkup {
    std::string part;
    std::string text;
};
SlideMarkup slide_markup(const Slide& slide);

// The same as copy_slide, from the slide's markup; the slide's relationships are read from the
// package, and must not have changed since it was opened.
Slide copy_slide(Presentation& prs, const SlideMarkup& source, const CopyPolicy& policy);

}  // namespace quinzenas::presentation
