#pragma once
#include <optional>
#include <string>

#include "presentation/shape_tree.hpp"

namespace quinzenas::presentation {

// A solid colour: six hexadecimal digits and an opacity in thousandths of a percent (100000 is
// opaque), absent when the colour carries none.
struct SolidFill {
    std::string rgb;
    std::optional<long long> alpha;
};

// The markup of a solid fill that declares its own namespace, one element per line.
std::string solid_fill_markup(const SolidFill& fill);
// The markup of an outline of width `width` EMU filled with `fill`, declaring its own namespace.
std::string outline_markup(const SolidFill& fill, long long width);

// The shape has shape properties (p:spPr) / an outline (a:ln in them).
bool has_properties(Shape shape);
bool has_outline(Shape shape);

// Makes the fill of the shape's properties `fill`, in place of the fill it had, where the
// schema puts it (after the geometry, before the outline and effects). The shape must have
// properties.
void set_fill(Shape shape, const SolidFill& fill);
// Makes the fill of the shape's outline `fill`, written on one line, in place of the fill it
// had. The shape must have an outline.
void set_outline_fill(Shape shape, const SolidFill& fill);
// Gives the shape an outline of its own (a:ln) where the schema puts it, when it has none: one
// that takes everything from the shape's style. The shape must have properties.
void ensure_outline(Shape shape);

}  // namespace quinzenas::presentation
