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

// A slide kept to be copied again and again after its own tree is finished and freed: a tree of
// its own when its markup is under SOURCE_TREE_MAX_BYTES (copying a tree is quicker than parsing
// it), else the markup, which each copy is parsed from, so that a large slide's tree is held once
// at a time.
inline constexpr std::size_t SOURCE_TREE_MAX_BYTES = std::size_t{1} << 20;
struct SlideSource {
    package::PartName part;
    package::XmlDoc doc;  // a small slide
    std::string text;     // a large one
};
SlideSource keep_as_source(const Slide& slide);

// The same as copy_slide, from the kept slide; its relationships are read from the package, and
// must not have changed since it was kept.
Slide copy_slide(Presentation& prs, const SlideSource& source, const CopyPolicy& policy);

}  // namespace quinzenas::presentation
