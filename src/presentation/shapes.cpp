/*
 * Reads and edits the shapes of a slide's markup tree and writes the markup of new shapes as text.
 * Besides finding shapes, their names, kinds, positions and ids, it sets run text, replaces a
 * shape's fill or outline fill with a solid fill, adds an empty outline, reads a picture's
 * placement and crop, and serializes new p:sp elements. Fills and outlines are built as strings by
 * append_solid_fill and parsed as fragments in the shape's context. They are then placed where the
 * DrawingML schema orders them inside p:spPr. Shape ids are collected, reserved and taken through
 * a ShapeIdAllocator.
 */
#include "presentation/shapes.hpp"

#include <libxml/tree.h>

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "core/stop.hpp"
#include "core/text.hpp"

namespace quinzenas::presentation {

using namespace package;

namespace {

// The fill elements of shape properties and of an outline.
constexpr const char* SHAPE_FILLS[] = {"noFill",   "solidFill", "gradFill",
                                       "blipFill", "pattFill",  "grpFill"};
// The fill choices of an a:ln, all removed before set_outline_fill writes a solid one.
constexpr const char* LINE_FILLS[] = {"noFill", "solidFill", "gradFill", "pattFill"};
// What follows the fill in shape properties, in schema order.
constexpr const char* AFTER_SHAPE_FILL[] = {"ln",      "effectLst", "effectDag",
                                            "scene3d", "sp3d",      "extLst"};

// These declarations let a fragment be parsed, or written into a slide, apart from the slide's own
// namespace declarations.
const std::string A_DECL = std::string(" xmlns:a=\"") + NS_A + "\"";
const std::string P_DECL = std::string(" xmlns:p=\"") + NS_P + "\"";

// The whole text is an integer of type T; nullopt without a text.
template <typename T>
std::optional<T> integer(const std::optional<std::string>& text) {
    // An absent text gives no number.
    return text ? core::number_in<T>(*text) : std::nullopt;
}

void append_integer(std::string& out, long long v) {
    // 24 characters hold any long long, whose longest form is 20 characters with the sign, so
    // to_chars cannot run short.
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, v);
    out.append(digits, end);
}

// A solid fill, declaring the DrawingML namespace when `declare`; with `lines`, one element per
// line, the closing tag indented by `indent` and the children two spaces more each level.
void append_solid_fill(std::string& out, const SolidFill& fill, bool declare, bool lines,
                       std::string_view indent) {
    // With `lines` and an indent of "  ", br0 is "\n  " and br1 is "\n    ". Without `lines`, both
    // are empty and the fill is written on one line.
    const std::string br0 = lines ? "\n" + std::string(indent) : "";
    const std::string br1 = lines ? br0 + "  " : "";
    out.append("<a:solidFill").append(declare ? A_DECL : "").append(">").append(br1);
    out.append("<a:srgbClr val=\"").append(fill.rgb).append("\"");
    if (fill.alpha) {
        // a:alpha sits one level deeper than a:srgbClr, so it gets two more spaces.
        out.append(">").append(br1).append(lines ? "  " : "").append("<a:alpha val=\"");
        append_integer(out, *fill.alpha);
        out.append("\"/>").append(br1).append("</a:srgbClr>");
    } else {
        out.append("/>");
    }
    out.append(br0).append("</a:solidFill>");
}

// Every child of each named kind is removed, not only the first.
void remove_children(xmlNode* parent, const char* const* kinds, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        // The children are gathered into a vector first, so removing them does not disturb the
        // walk.
        for (xmlNode* f : children(parent, NS_A, kinds[i])) remove_node(f);
    }
}

// Null when the shape has no p:spPr, as for a group, which has p:grpSpPr.
xmlNode* properties(Shape shape) { return first_child(shape.node, NS_P, "spPr"); }

xmlNode* outline(Shape shape) { return first_child(properties(shape), NS_A, "ln"); }

// Both the element kind and the name must match.
bool is_picture_named(xmlNode* node, std::string_view name) {
    return is(node, NS_P, "pic") && shape_name(node) == name;
}

}  // namespace

xmlNode* shape_tree(const Slide& slide) {
    xmlNode* tree = first_child(first_child(root(slide.doc), NS_P, "cSld"), NS_P, "spTree");
    if (!tree) throw std::runtime_error("slide sem arvore de formas: " + slide.part.str());
    return tree;
}

bool is_shape(const xmlNode* node) {
    return std::any_of(std::begin(SHAPE_KINDS), std::end(SHAPE_KINDS),
                       [&](const char* kind) { return is(node, NS_P, kind); });
}

std::vector<xmlNode*> shapes(xmlNode* tree) {
    std::vector<xmlNode*> out;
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

std::vector<Shape> shapes(const Slide& slide) { return shapes(Shape{shape_tree(slide)}); }

std::vector<Shape> shapes(Shape group) {
    std::vector<Shape> out;
    for (xmlNode* n : shapes(group.node)) out.push_back({n});
    return out;
}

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
    for (std::size_t i = 0; i < std::size(SHAPE_KINDS); ++i) {
        if (is(shape.node, NS_P, SHAPE_KINDS[i])) return KINDS[i];
    }
    core::internal_error("elemento que nao e forma");
}

bool is_group(Shape shape) { return is(shape.node, NS_P, "grpSp"); }

Position position(Shape shape) {
    xmlNode* xfrm = nullptr;
    if (xmlNode* sp_pr = first_child(shape.node, NS_P, "spPr")) {
        xfrm = first_child(sp_pr, NS_A, "xfrm");
    }
    if (xmlNode* grp_pr = first_child(shape.node, NS_P, "grpSpPr")) {
        xfrm = first_child(grp_pr, NS_A, "xfrm");
    }
    if (!xfrm) xfrm = first_child(shape.node, NS_P, "xfrm");
    xmlNode* off = first_child(xfrm, NS_A, "off");
    xmlNode* ext = first_child(xfrm, NS_A, "ext");
    return {integer<long long>(attr(off, "x")), integer<long long>(attr(off, "y")),
            integer<long long>(attr(ext, "cx")), integer<long long>(attr(ext, "cy"))};
}

// A paragraph index past the last gives no runs. Only direct a:r children count, so fields and
// line breaks are left out.
std::vector<Run> runs(Shape shape, std::size_t paragraph) {
    const std::vector<xmlNode*> paragraphs =
        children(first_child(shape.node, NS_P, "txBody"), NS_A, "p");
    std::vector<Run> out;
    if (paragraph >= paragraphs.size()) return out;
    for (xmlNode* r : children(paragraphs[paragraph], NS_A, "r")) out.push_back({r});
    return out;
}

// a:t is created when the run lacks one.
void set_text(Run run, const std::string& text) {
    package::set_text(ensure_child(run.node, NS_A, "t"), text);
}

// The fill declares the DrawingML namespace so it can be parsed on its own, and it is written over
// several lines.
std::string solid_fill_markup(const SolidFill& fill) {
    std::string out;
    append_solid_fill(out, fill, true, true, "");
    return out;
}

// A width of 12700 and rgb "FF0000" without alpha give <a:ln xmlns:a="…" w="12700">, then an
// indented <a:solidFill> holding <a:srgbClr val="FF0000"/> one level deeper, then </a:ln>.
std::string outline_markup(const SolidFill& fill, long long width) {
    std::string out = "<a:ln" + A_DECL + " w=\"";
    append_integer(out, width);
    out.append("\">\n  ");
    append_solid_fill(out, fill, false, true, "  ");
    out.append("\n</a:ln>");
    return out;
}

bool has_properties(Shape shape) { return properties(shape) != nullptr; }

bool has_outline(Shape shape) { return outline(shape) != nullptr; }

// The shape must have a p:spPr (see has_properties). Every earlier fill is removed first, so only
// one fill is left.
void set_fill(Shape shape, const SolidFill& fill) {
    xmlNode* sp_pr = properties(shape);
    remove_children(sp_pr, SHAPE_FILLS, std::size(SHAPE_FILLS));
    // The fragment is parsed in the context of the shape's node, so it fits that shape's document.
    XmlNode markup = parse_fragment_for(shape.node, solid_fill_markup(fill));
    // The fill goes before the first element that follows it in schema order, or last when there
    // is none.
    for (const char* next : AFTER_SHAPE_FILL) {
        if (xmlNode* before = first_child(sp_pr, NS_A, next)) {
            insert_before(before, std::move(markup));
            return;
        }
    }
    append_child(sp_pr, std::move(markup));
}

// The shape must already have an a:ln (see has_outline, ensure_outline). The fill comes first
// inside a:ln in schema order, hence prepend_child.
void set_outline_fill(Shape shape, const SolidFill& fill) {
    xmlNode* ln = outline(shape);
    remove_children(ln, LINE_FILLS, std::size(LINE_FILLS));
    std::string markup;
    append_solid_fill(markup, fill, true, false, "");
    prepend_child(ln, parse_fragment_for(shape.node, markup));
}

// An existing outline is kept untouched, fill and width included.
void ensure_outline(Shape shape) {
    if (has_outline(shape)) return;
    xmlNode* sp_pr = properties(shape);
    XmlNode ln = parse_fragment_for(shape.node, "<a:ln" + A_DECL + "/>");
    // What follows the outline, in schema order.
    for (const char* const* next = std::begin(AFTER_SHAPE_FILL) + 1;
         next != std::end(AFTER_SHAPE_FILL); ++next) {
        // The search starts past "ln" itself, because the outline goes before effectLst,
        // effectDag, scene3d, sp3d and extLst.
        if (xmlNode* before = first_child(sp_pr, NS_A, *next)) {
            insert_before(before, std::move(ln));
            return;
        }
    }
    append_child(sp_pr, std::move(ln));
}

// A slide without `show` is visible.
bool is_hidden(const Slide& slide) {
    const std::string show = attr(root(slide.doc), "show").value_or("1");
    return show == "0" || show == "false";
}

// Only top-level pictures are searched. The placement is set only when x, y, cx and cy are all
// integers and rot is absent or an integer. Otherwise it keeps whatever a default Picture holds.
std::optional<Picture> picture_named(const Slide& slide, std::string_view name) {
    for (xmlNode* pic : shapes(shape_tree(slide))) {
        if (!is_picture_named(pic, name)) continue;
        Picture out;
        xmlNode* xfrm = first_child(first_child(pic, NS_P, "spPr"), NS_A, "xfrm");
        xmlNode* off = first_child(xfrm, NS_A, "off");
        xmlNode* ext = first_child(xfrm, NS_A, "ext");
        const auto x = integer<long long>(attr(off, "x"));
        const auto y = integer<long long>(attr(off, "y"));
        const auto cx = integer<long long>(attr(ext, "cx"));
        const auto cy = integer<long long>(attr(ext, "cy"));
        const std::optional<std::string> rot_text = attr(xfrm, "rot");
        // An absent rot reads as 0. A rot that is present but not an integer leaves the placement
        // unset.
        const auto rot = rot_text ? integer<long long>(rot_text) : std::optional<long long>(0);
        if (x && y && cx && cy && rot) {
            const auto flag = [&](const char* a) {
                const std::string v = attr(xfrm, a).value_or("0");
                return v == "1" || v == "true";
            };
            out.placement = Placement{*x, *y, *cx, *cy, *rot, flag("flipH"), flag("flipV")};
        }
        xmlNode* src = first_child(first_child(pic, NS_P, "blipFill"), NS_A, "srcRect");
        const auto edge = [&](const char* a) {
            // A missing a:srcRect or a missing edge reads as 0, meaning no crop on that side.
            return integer<long long>(attr(src, a)).value_or(0);
        };
        out.crop = {edge("l"), edge("t"), edge("r"), edge("b")};
        return out;
    }
    return std::nullopt;
}

// Only pictures inside a group, at any depth, count. A top-level picture of the same name gives
// false.
bool picture_in_group(const Slide& slide, std::string_view name) {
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

ShapeIds shape_ids(const Slide& slide) {
    ShapeIds out;
    // Starting at -1 lets an id of 0 still record its name. The strict comparison below keeps the
    // first shape holding the highest.
    long long highest = -1;
    const auto walk = [&](const auto& self, xmlNode* n) -> void {
        for (; n; n = n->next) {
            if (n->type != XML_ELEMENT_NODE) continue;
            if (xmlStrEqual(n->name, BAD_CAST "cNvPr")) {
                // A cNvPr whose id is not a number of this type is skipped.
                const std::optional<std::uint32_t> id = integer<std::uint32_t>(attr(n, "id"));
                if (id) {
                    out.ids.push_back(*id);
                    if (*id > highest) {
                        highest = *id;
                        out.highest_name = attr(n, "name").value_or("");
                    }
                }
            }
            self(self, n->children);
        }
    };
    walk(walk, shape_tree(slide)->children);
    // Sorting and removing duplicates lets take_ids search the ids by binary search.
    std::sort(out.ids.begin(), out.ids.end());
    out.ids.erase(std::unique(out.ids.begin(), out.ids.end()), out.ids.end());
    return out;
}

void reserve_ids(ShapeIdAllocator& allocator, const ShapeIds& ids) {
    allocator.counter = std::max(allocator.counter, ids.highest());
    allocator.in_use = ids.ids;
}

std::optional<std::vector<IdRun>> take_ids(ShapeIdAllocator& allocator, long long count) {
    std::vector<IdRun> runs;
    const long long above =
        std::min(count, MAX_SHAPE_ID - std::min(allocator.counter, MAX_SHAPE_ID));
    if (above > 0) {
        runs.push_back({allocator.counter + 1, above});
        allocator.counter += above;
        count -= above;
    }
    // Below: the gaps between the ids in use, up to the highest of them (every id above it was
    // taken by the counter).
    const std::vector<long long>& used = allocator.in_use;
    // The search resumes after the last id given out below, so repeated calls never repeat an id.
    auto next_used = std::upper_bound(used.begin(), used.end(), allocator.taken_below);
    while (count > 0) {
        const long long from = allocator.taken_below + 1;
        while (next_used != used.end() && *next_used < from) ++next_used;
        // Every id above the highest used one was taken by the counter, so no gap is left.
        if (next_used == used.end()) return std::nullopt;
        if (*next_used == from) {
            allocator.taken_below = from;
            continue;
        }
        // With in_use {1, 2, 5}, taken_below 0 and a count of 2, ids 1 and 2 are skipped and the
        // run {3, 2} comes from the gap before 5.
        const long long n = std::min(count, *next_used - from);
        runs.push_back({from, n});
        allocator.taken_below += n;
        count -= n;
    }
    return runs;
}

// Writes a rectangle-like p:sp that declares its own namespaces. Its name is the given name,
// escaped, with the id appended: "Box" with id 12 becomes "Box 12". The preset geometry gets a
// single "adj" guide. `fill` and `outline` are written as given after a:prstGeom, so they must be
// p:spPr content in schema order, such as the outputs of solid_fill_markup and outline_markup. The
// text body holds one empty paragraph.
void append_shape(std::string& out, const NewShape& s, std::string_view fill,
                  std::string_view outline) {
    out.append("<p:sp").append(P_DECL).append(A_DECL);
    out.append(">\n  <p:nvSpPr>\n    <p:cNvPr id=\"");
    append_integer(out, s.id);
    out.append("\" name=\"");
    append_escaped(out, s.name);
    out.append(" ");
    append_integer(out, s.id);
    out.append("\"/>\n");
    out.append("    <p:cNvSpPr/>\n    <p:nvPr/>\n  </p:nvSpPr>\n  <p:spPr>\n    <a:xfrm>\n");
    out.append("      <a:off x=\"");
    append_integer(out, s.x);
    out.append("\" y=\"");
    append_integer(out, s.y);
    out.append("\"/>\n      <a:ext cx=\"");
    append_integer(out, s.cx);
    out.append("\" cy=\"");
    append_integer(out, s.cy);
    out.append("\"/>\n    </a:xfrm>\n");
    out.append("    <a:prstGeom prst=\"").append(s.preset).append("\">\n      <a:avLst>\n");
    out.append("        <a:gd name=\"adj\" fmla=\"val ");
    append_integer(out, s.adj);
    out.append("\"/>\n      </a:avLst>\n    </a:prstGeom>\n");
    out.append(fill).append("\n").append(outline).append("\n");
    out.append("  </p:spPr>\n  <p:txBody>\n    <a:bodyPr/>\n    <a:lstStyle/>\n    <a:p>\n");
    out.append("      <a:endParaRPr lang=\"pt-BR\"/>\n    </a:p>\n  </p:txBody>\n</p:sp>");
}

}  // namespace quinzenas::presentation
