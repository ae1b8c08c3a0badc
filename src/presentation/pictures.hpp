#pragma once
#include <optional>
#include <string_view>

#include "presentation/shape_tree.hpp"

namespace quinzenas::presentation {

// The pictures of a slide where the template puts them: found by name, and how they are cropped
// (where they lie is their position, as for any shape).

// The first top-level picture (p:pic) named `name`; absent when there is none.
std::optional<Shape> picture_named(const Slide& slide, std::string_view name);

// A picture named `name` lies inside a top-level group of the slide (where picture_named does
// not look).
bool picture_in_group(const Slide& slide, std::string_view name);

// What is cut off each edge of a picture's image (p:blipFill/a:srcRect), in thousandths of a
// percent of the image; 0 where nothing is cut or the value is not an integer, negative where the
// image is padded.
struct Crop {
    long long l = 0, t = 0, r = 0, b = 0;
};
Crop crop(Shape picture);

}  // namespace quinzenas::presentation
