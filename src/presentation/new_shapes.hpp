#pragma once
#include <string>
#include <string_view>

namespace quinzenas::presentation {

// A new shape with a preset geometry with one adjust value: its id, its name (written followed
// by a space and the id), its place in EMU.
struct NewShape {
    long long id;
    std::string_view name;
    long long x, y, cx, cy;
    const char* preset;
    long long adj;
};

// The shape's markup, declaring its own namespaces, with the fill and outline markup given
// (solid_fill_markup, outline_markup) and an empty text body, appended to `out`.
void append_shape(std::string& out, const NewShape& shape, std::string_view fill,
                  std::string_view outline);

}  // namespace quinzenas::presentation
