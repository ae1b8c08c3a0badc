/*
 * Finds pictures by name in a slide's shape tree and reads their crop rectangle. picture_named
 * checks only the tree's direct children. picture_in_group descends into every nested group.
 */
#include "presentation/pictures.hpp"

#include "core/text.hpp"

namespace quinzenas::presentation {

using namespace package;

namespace {

bool is_picture_named(xmlNode* node, std::string_view name) {
    return is(node, NS_P, "pic") && shape_name(node) == name;
}

}  // namespace

std::optional<Shape> picture_named(const Slide& slide, std::string_view name) {
    for (xmlNode* pic : shapes(shape_tree(slide))) {
        if (is_picture_named(pic, name)) return Shape{pic};
    }
    return std::nullopt;
}

bool picture_in_group(const Slide& slide, std::string_view name) {
    // The lambda takes itself as `self` so it can recurse, because a lambda cannot name itself.
    // Groups nested at any depth are searched.
    const auto inside = [&](const auto& self, xmlNode* group) -> bool {
        for (xmlNode* s : shapes(group)) {
            if (is_picture_named(s, name)) return true;
            if (is(s, NS_P, "grpSp") && self(self, s)) return true;
        }
        return false;
    };
    for (xmlNode* s : shapes(shape_tree(slide))) {
        if (is(s, NS_P, "grpSp") && inside(inside, s)) return true;
    }
    return false;
}

Crop crop(Shape picture) {
    xmlNode* src = first_child(first_child(picture.node, NS_P, "blipFill"), NS_A, "srcRect");
    const auto edge = [&](const char* a) {
        // A missing srcRect or attribute reads as "", and a value that is not an integer gives 0.
        return core::number_in<long long>(attr(src, a).value_or("")).value_or(0);
    };
    return {edge("l"), edge("t"), edge("r"), edge("b")};
}

}  // namespace quinzenas::presentation
