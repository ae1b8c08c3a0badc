#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "presentation/namespaces.hpp"
#include "presentation/presentation.hpp"

namespace quinzenas::presentation {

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

// ---------------------------------------------------------------------------------------------
// Shapes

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

// Where a shape lies, in EMU, as its own a:xfrm writes it (p:spPr, p:grpSpPr, or p:xfrm of a
// graphic frame; in its group's child coordinates): each value absent when it is not written
// as an integer.
struct Position {
    std::optional<long long> x, y, cx, cy;
};
Position position(Shape shape);

// ---------------------------------------------------------------------------------------------
// Text

// A text run (a:r) of a shape.
struct Run {
    xmlNode* node = nullptr;
};

// The runs of the paragraph at `paragraph` (from 0) of the shape's text body; none when the
// shape has no text body or no such paragraph.
std::vector<Run> runs(Shape shape, std::size_t paragraph);

// Replaces the run's text; its properties (a:rPr) stay.
void set_text(Run run, const std::string& text);

// ---------------------------------------------------------------------------------------------
// Fill and outline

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

// ---------------------------------------------------------------------------------------------
// Slides

// The slide is hidden in a slide show (show="0").
bool is_hidden(const Slide& slide);

// ---------------------------------------------------------------------------------------------
// Pictures where the template puts them

// Where a picture lies on its slide, as its p:spPr/a:xfrm writes it: offset and extent in EMU,
// rotation in 60000ths of a degree, and flips.
struct Placement {
    long long x = 0, y = 0, cx = 0, cy = 0;
    long long rot = 0;
    bool flip_h = false, flip_v = false;
};

// What is cut off each edge of a picture's image (p:blipFill/a:srcRect), in thousandths of a
// percent of the image; 0 where nothing is cut, negative where the image is padded.
struct Crop {
    long long l = 0, t = 0, r = 0, b = 0;
};

// A top-level picture of a slide. `placement` is absent when its a:xfrm or any of a:off x, y and
// a:ext cx, cy is missing or not an integer (it then takes its place from its layout).
struct Picture {
    std::optional<Placement> placement;
    Crop crop;
};

// The first top-level picture (p:pic) named `name`; absent when there is none.
std::optional<Picture> picture_named(const Slide& slide, std::string_view name);

// A picture named `name` lies inside a top-level group of the slide (where picture_named does
// not look).
bool picture_in_group(const Slide& slide, std::string_view name);

// ---------------------------------------------------------------------------------------------
// Shape ids

// The largest shape id a presentation may hold: ids are 32-bit unsigned numbers.
inline constexpr long long MAX_SHAPE_ID = 4294967295;

// The shape ids of a slide: every cNvPr of its shape tree, in any namespace (p:cNvPr, p14:cNvPr
// of an ink content part), inside groups, content parts and both branches of
// mc:AlternateContent, sorted and each once; ids that are not integers in 0..MAX_SHAPE_ID are
// left out. `highest_name` is the name of the first shape holding the highest.
struct ShapeIds {
    std::vector<long long> ids;
    std::string highest_name;
    long long highest() const { return ids.empty() ? 0 : ids.back(); }
};
ShapeIds shape_ids(const Slide& slide);

// Consecutive shape ids: `first` and the `count` - 1 that follow.
struct IdRun {
    long long first = 0;
    long long count = 0;
};

// Gives out new shape ids for copies of one slide: above `counter` while it stays within
// MAX_SHAPE_ID, then from the gaps between the slide's ids (`in_use`, as shape_ids gives them),
// from 1 up; `taken_below` is the last id given out below.
struct ShapeIdAllocator {
    long long counter = 0;
    std::vector<long long> in_use;
    long long taken_below = 0;
};

// Makes `ids` the ids in use and raises the counter to their highest.
void reserve_ids(ShapeIdAllocator& allocator, const ShapeIds& ids);

// `count` new ids in order; absent when no id is left for them.
std::optional<std::vector<IdRun>> take_ids(ShapeIdAllocator& allocator, long long count);

// ---------------------------------------------------------------------------------------------
// New shapes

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
