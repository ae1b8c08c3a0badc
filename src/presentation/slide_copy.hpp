#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "package/relationships.hpp"
#include "presentation/presentation.hpp"

namespace quinzenas::presentation {

// What a copy of a slide does with a relationship of the slide, or of a part the copy owns:
// leave it behind (the copy does without it; below the slide, a part left is shared), share
// its target with the slide, or own a copy of the target (and of what that reaches and owns).
enum class Carry { leave, share, own };

// What the policy is told of a relationship: its kind, by the last segment of its type, which
// all its forms share...
enum class Relation {
    picture,
    audio,
    video,
    media,
    hd_photo,
    slide,
    layout,
    slide_master,
    notes_master,
    theme,
    notes,
    comments,  // legacy and threaded alike
    other,
};
// ...and the kind of the part it leads to, by its content type.
enum class PartKind {
    presentation,  // the main part: a presentation, slide show or template, with macros or not
    slide,
    layout,
    slide_master,
    notes_master,
    handout_master,
    notes,
    theme,
    presentation_properties,
    view_properties,
    table_styles,
    comment_authors,
    other,
};
struct Related {
    Relation relation;
    PartKind part;
};
using CopyPolicy = std::function<Carry(const Related& related)>;

// Appends a copy of `source` on the same layout: its whole markup (shapes, background, colour
// map override, transition, timing, the slide's attributes, name and tags...), with every
// relationship reference redirected to the copy's own relationships. External targets stay
// external; each internal relationship of the slide goes as `policy` says, and the copy keeps
// its own layout relationship whatever the policy says of the source's. What names one slide
// only is left out of the copy: the slide's creation id, and the extensions that refer to a
// relationship the copy leaves behind. A copied SmartArt data part names, in
// dsp:dataModelExt/@relId, the copy's relationship to its own drawing part.
Slide copy_slide(Presentation& prs, const Slide& source, const CopyPolicy& policy);

// How a copy relates to what its source relates: the copy's id for each relationship of the
// source that it keeps, and the ids of those it leaves behind. Every copy of a slide relates
// alike: its relationships part starts empty and takes ids in the source's order.
struct CopyIds {
    std::unordered_map<std::string, std::string> kept;
    std::unordered_set<std::string> left;
    bool owns_parts = false;  // the copy owns copies of parts, named anew for each copy
    bool operator==(const CopyIds&) const = default;
};

// A slide kept to be copied again and again after its own tree is finished and freed. It is kept
// as its markup until the first copy, which is parsed from it and made as copy_slide makes one.
// Every copy's markup is the same but for the top-level shapes named in `changed` (the copies'
// own texts): from the first copy on, everything else is kept apart as markup shared by all the
// copies (package::KeptApart), and each later copy holds a tree of only those shapes and what
// leads to them. So a large slide's tree is held once, whatever the number of copies.
struct SlideSource {
    package::PartName part;
    std::vector<std::string> changed;
    std::string text;  // until the first copy
    package::XmlDoc small;
    std::shared_ptr<const package::KeptApart> kept;
    CopyIds ids;
    // The first copy's relationships as it was made, when it owns no part: every later copy's
    // are the same.
    std::optional<package::Relationships> relations;
};
SlideSource keep_as_source(const Slide& slide, std::vector<std::string> changed);

// The same as copy_slide, from the kept slide; its relationships are read from the package, and
// must not have changed since it was kept. The copy's tree may hold only the shapes named in
// `changed`, with the rest of its markup in `kept`.
Slide copy_slide(Presentation& prs, SlideSource& source, const CopyPolicy& policy);

}  // namespace quinzenas::presentation
