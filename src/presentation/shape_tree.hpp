#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "presentation/namespaces.hpp"
#include "presentation/presentation.hpp"

namespace quinzenas::presentation {

// The shapes of a slide: its shape tree, the shapes in it and in its groups, their names, kinds
// and positions.

// The element names of the shapes of a shape tree or group, in the PresentationML namespace.
inline constexpr const char* SHAPE_KINDS[] = {"sp",    "grpSp", "graphicFrame",
                                              "cxnSp", "pic",   "contentPart"};

// The p:spTree of a slide.
xmlNode* shape_tree(const Slide& slide);

// Element `node` is a shape (one of SHAPE_KINDS).
bool is_shape(const xmlNode* node);

// The shape children of a shape tree or group.
std::vector<xmlNode*> shapes(xmlNode* tree);

// The name of a shape's p:cNvPr, "" when it has none.
std::string shape_name(xmlNode* shape);

// A shape of a slide, borrowed from the slide's tree (see Slide).
struct Shape {
    xmlNode* node = nullptr;
};

enum class ShapeKind { shape, group, graphic_frame, connector, picture, content_part };

// The top-level shapes of a slide / the shapes of a group, in document order.
std::vector<Shape> shapes(const Slide& slide);
std::vector<Shape> shapes(Shape group);

// The first top-level shape named `name`.
std::optional<Shape> shape_named(const Slide& slide, std::string_view name);

std::string name(Shape shape);
ShapeKind kind(Shape shape);
bool is_group(Shape shape);

// Where a shape lies, as its own a:xfrm writes it (p:spPr, p:grpSpPr, or p:xfrm of a graphic
// frame): offset and extent in EMU, in its group's child coordinates, each absent when it is not
// written as an integer; rotation in 60000ths of a degree, 0 when it is not written and absent
// when it is written but not as an integer; and flips.
struct Position {
    std::optional<long long> x, y, cx, cy;
    std::optional<long long> rot;
    bool flip_h = false, flip_v = false;
};
Position position(Shape shape);

}  // namespace quinzenas::presentation
