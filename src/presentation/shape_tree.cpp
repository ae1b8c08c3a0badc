/*
 * Reads the shapes out of a slide's markup tree. It locates the p:spTree under p:cSld, lists the
 * shape children of that tree or of a group by element name, and reads each shape's name, kind and
 * position. Every function works on nodes borrowed from the slide's tree, and none changes it.
 */
#include "presentation/shape_tree.hpp"

#include <libxml/tree.h>

#include <algorithm>
#include <stdexcept>

#include "core/stop.hpp"
#include "core/text.hpp"

namespace quinzenas::presentation {

using namespace package;

namespace {

// The whole value of the attribute is an integer.
std::optional<long long> integer_attr(const xmlNode* node, const char* name) {
    // A missing attribute is read as empty text.
    return core::number_in<long long>(attr(node, name).value_or(""));
}

// The flip attribute is set.
bool flipped(const xmlNode* xfrm, const char* name) {
    // A missing flip reads as "0". Only "1" or "true" count as set.
    const std::string v = attr(xfrm, name).value_or("0");
    return v == "1" || v == "true";
}

// The shape's own a:xfrm; null when it has none.
xmlNode* own_xfrm(Shape shape) {
    // p:spPr is checked first and p:grpSpPr after it, so p:grpSpPr wins when both hold an a:xfrm.
    // The p:xfrm of a graphic frame is used only when neither does.
    xmlNode* xfrm = nullptr;
    if (xmlNode* sp_pr = first_child(shape.node, NS_P, "spPr")) {
        xfrm = first_child(sp_pr, NS_A, "xfrm");
    }
    if (xmlNode* grp_pr = first_child(shape.node, NS_P, "grpSpPr")) {
        xfrm = first_child(grp_pr, NS_A, "xfrm");
    }
    return xfrm ? xfrm : first_child(shape.node, NS_P, "xfrm");
}

}  // namespace

xmlNode* shape_tree(const Slide& slide) {
    // A slide without p:cSld or p:spTree throws an error that names the part.
    xmlNode* tree = first_child(first_child(root(slide.doc), NS_P, "cSld"), NS_P, "spTree");
    if (!tree) throw std::runtime_error("slide sem arvore de formas: " + slide.part.str());
    return tree;
}

bool is_shape(const xmlNode* node) {
    // Only elements in the PresentationML namespace count.
    return std::any_of(std::begin(SHAPE_KINDS), std::end(SHAPE_KINDS),
                       [&](const char* kind) { return is(node, NS_P, kind); });
}

std::vector<xmlNode*> shapes(xmlNode* tree) {
    std::vector<xmlNode*> out;
    // A null tree yields no shapes.
    for (xmlNode* c = tree ? tree->children : nullptr; c; c = c->next) {
        if (is_shape(c)) out.push_back(c);
    }
    return out;
}

std::string shape_name(xmlNode* shape) {
    // The non-visual properties element is the shape's first child (nvSpPr, nvPicPr, ...).
    for (xmlNode* nv = shape->children; nv; nv = nv->next) {
        if (nv->type != XML_ELEMENT_NODE) continue;
        xmlNode* c = first_child(nv, NS_P, "cNvPr");
        return c ? attr(c, "name").value_or("") : "";
    }
    return "";
}

// The shape tree is treated like a group, so top-level shapes are its shape children.
std::vector<Shape> shapes(const Slide& slide) { return shapes(Shape{shape_tree(slide)}); }

std::vector<Shape> shapes(Shape group) {
    std::vector<Shape> out;
    for (xmlNode* n : shapes(group.node)) out.push_back({n});
    return out;
}

// Only top-level shapes are searched, in document order, and the first match wins.
std::optional<Shape> shape_named(const Slide& slide, std::string_view name) {
    for (xmlNode* n : shapes(shape_tree(slide))) {
        if (shape_name(n) == name) return Shape{n};
    }
    return std::nullopt;
}

std::string name(Shape shape) { return shape_name(shape.node); }

ShapeKind kind(Shape shape) {
    static constexpr ShapeKind KINDS[] = {ShapeKind::shape,         ShapeKind::group,
                                          ShapeKind::graphic_frame, ShapeKind::connector,
                                          ShapeKind::picture,       ShapeKind::content_part};
    // KINDS lines up with SHAPE_KINDS index by index.
    for (std::size_t i = 0; i < std::size(SHAPE_KINDS); ++i) {
        if (is(shape.node, NS_P, SHAPE_KINDS[i])) return KINDS[i];
    }
    // Reached only for a node that is not one of SHAPE_KINDS.
    core::internal_error("elemento que nao e forma");
}

bool is_group(Shape shape) { return is(shape.node, NS_P, "grpSp"); }

Position position(Shape shape) {
    xmlNode* xfrm = own_xfrm(shape);
    xmlNode* off = first_child(xfrm, NS_A, "off");
    xmlNode* ext = first_child(xfrm, NS_A, "ext");
    // Without an a:xfrm every field comes from absent elements, so no offset or extent is read.
    return {integer_attr(off, "x"),
            integer_attr(off, "y"),
            integer_attr(ext, "cx"),
            integer_attr(ext, "cy"),
            attr(xfrm, "rot") ? integer_attr(xfrm, "rot") : 0,
            flipped(xfrm, "flipH"),
            flipped(xfrm, "flipV")};
}

}  // namespace quinzenas::presentation
