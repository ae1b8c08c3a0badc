#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "package/relationships.hpp"
#include "package/xml.hpp"
#include "presentation/presentation.hpp"
#include "presentation/shape_tree.hpp"

namespace quinzenas::presentation {

// A top-level shape of a slide kept apart from it, to be put on another slide after the slide
// is finished: a copy of its markup, declaring its own namespaces, and the slide's relationships
// its markup names (a hyperlink, a picture fill).
struct KeptShape {
    package::XmlNode markup;
    std::vector<package::Relationship> relationships;
};

// The first top-level shape of the slide named `name`, kept apart; none when there is none.
std::optional<KeptShape> keep_shape(Presentation& prs, const Slide& slide, std::string_view name);

// A copy of the kept shape appended as the last shape of the slide's shape tree (before a
// trailing p:extLst), each relationship it names given to the slide with the same target (shared,
// or the same external target). Returns the copy.
Shape put_shape(Presentation& prs, const Slide& slide, const KeptShape& shape);

}  // namespace quinzenas::presentation
