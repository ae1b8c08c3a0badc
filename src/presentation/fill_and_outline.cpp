/*
 * Builds DrawingML solid-fill and outline markup as text, and swaps the fill of a shape's p:spPr
 * or of its a:ln for a new solid fill. Each edit first removes every fill element of the kinds
 * listed for that place, so only one fill remains. It then parses the new markup for the shape's
 * node and inserts it before the first sibling the schema puts after it, or appends it when there
 * is none. set_fill and ensure_outline need the shape to have properties. set_outline_fill needs
 * an outline, which ensure_outline can create first.
 */
#include "presentation/fill_and_outline.hpp"

#include <string_view>

#include "core/number_text.hpp"

namespace quinzenas::presentation {

using namespace package;

namespace {

// The fill elements of shape properties and of an outline.
constexpr const char* SHAPE_FILLS[] = {"noFill",   "solidFill", "gradFill",
                                       "blipFill", "pattFill",  "grpFill"};
// An outline's fill is one of these four; blipFill and grpFill are not among them.
constexpr const char* LINE_FILLS[] = {"noFill", "solidFill", "gradFill", "pattFill"};
// What follows the fill in shape properties, in schema order.
constexpr const char* AFTER_SHAPE_FILL[] = {"ln",      "effectLst", "effectDag",
                                            "scene3d", "sp3d",      "extLst"};

// A solid fill, declaring the DrawingML namespace when `declare`; with `lines`, one element per
// line, the closing tag indented by `indent` and the children two spaces more each level.
void append_solid_fill(std::string& out, const SolidFill& fill, bool declare, bool lines,
                       std::string_view indent) {
    // br0 puts the closing tag on its own line at `indent`, and br1 puts children two spaces
    // deeper. With indent "  ", br0 is "\n  " and br1 is "\n    ". Without `lines`, both are empty
    // and the whole fill is on one line.
    const std::string br0 = lines ? "\n" + std::string(indent) : "";
    const std::string br1 = lines ? br0 + "  " : "";
    out.append("<a:solidFill").append(declare ? A_DECL : "").append(">").append(br1);
    out.append("<a:srgbClr val=\"").append(fill.rgb).append("\"");
    if (fill.alpha) {
        // a:alpha is a child of srgbClr, so it takes two more spaces than br1. When not `lines`,
        // nothing is added.
        out.append(">").append(br1).append(lines ? "  " : "").append("<a:alpha val=\"");
        core::append_integer(out, *fill.alpha);
        out.append("\"/>").append(br1).append("</a:srgbClr>");
    } else {
        out.append("/>");
    }
    out.append(br0).append("</a:solidFill>");
}

// Removes every DrawingML child of `parent` whose name is one of the first `count` entries of
// `kinds`.
void remove_children(xmlNode* parent, const char* const* kinds, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        for (xmlNode* f : children(parent, NS_A, kinds[i])) remove_node(f);
    }
}

// has_properties and has_outline compare these lookups to nullptr to tell whether the element
// exists.
xmlNode* properties(Shape shape) { return first_child(shape.node, NS_P, "spPr"); }

xmlNode* outline(Shape shape) { return first_child(properties(shape), NS_A, "ln"); }

}  // namespace

std::string solid_fill_markup(const SolidFill& fill) {
    std::string out;
    // The result has no leading indent, like "<a:solidFill xmlns:a=...>\n  <a:srgbClr
    // val=\"FF0000\"/>\n</a:solidFill>".
    append_solid_fill(out, fill, true, true, "");
    return out;
}

std::string outline_markup(const SolidFill& fill, long long width) {
    // The namespace is declared once, on a:ln, so the inner fill is written without it. The fill
    // is indented two spaces so that its closing tag lines up under a:ln's children.
    std::string out = "<a:ln" + A_DECL + " w=\"";
    core::append_integer(out, width);
    out.append("\">\n  ");
    append_solid_fill(out, fill, false, true, "  ");
    out.append("\n</a:ln>");
    return out;
}

bool has_properties(Shape shape) { return properties(shape) != nullptr; }

bool has_outline(Shape shape) { return outline(shape) != nullptr; }

void set_fill(Shape shape, const SolidFill& fill) {
    xmlNode* sp_pr = properties(shape);
    remove_children(sp_pr, SHAPE_FILLS, std::size(SHAPE_FILLS));
    XmlNode markup = parse_fragment_for(shape.node, solid_fill_markup(fill));
    // The fill goes before the first of ln, effectLst, ... that is present. For example, in an
    // spPr holding xfrm, prstGeom and ln, it lands between prstGeom and ln.
    for (const char* next : AFTER_SHAPE_FILL) {
        if (xmlNode* before = first_child(sp_pr, NS_A, next)) {
            insert_before(before, std::move(markup));
            return;
        }
    }
    // None of the later elements is present, so the fill goes last, after the geometry.
    append_child(sp_pr, std::move(markup));
}

void set_outline_fill(Shape shape, const SolidFill& fill) {
    xmlNode* ln = outline(shape);
    remove_children(ln, LINE_FILLS, std::size(LINE_FILLS));
    std::string markup;
    append_solid_fill(markup, fill, true, false, "");
    // In an outline the fill precedes dash, join, arrow ends and extLst, so it becomes a:ln's
    // first child.
    prepend_child(ln, parse_fragment_for(shape.node, markup));
}

void ensure_outline(Shape shape) {
    // Calling this again leaves the existing outline untouched, so a shape never gets two a:ln.
    if (has_outline(shape)) return;
    xmlNode* sp_pr = properties(shape);
    // An empty a:ln, with no width or fill, so every outline setting still comes from the shape's
    // style.
    XmlNode ln = parse_fragment_for(shape.node, "<a:ln" + A_DECL + "/>");
    // What follows the outline, in schema order.
    for (const char* const* next = std::begin(AFTER_SHAPE_FILL) + 1;
         next != std::end(AFTER_SHAPE_FILL); ++next) {
        // The search starts at effectLst, because ln itself is AFTER_SHAPE_FILL's first entry.
        if (xmlNode* before = first_child(sp_pr, NS_A, *next)) {
            insert_before(before, std::move(ln));
            return;
        }
    }
    append_child(sp_pr, std::move(ln));
}

}  // namespace quinzenas::presentation
