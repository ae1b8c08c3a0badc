#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "package/package.hpp"

namespace quinzenas::presentation {

inline constexpr const char* REL_SLIDE =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/slide";
inline constexpr const char* REL_SLIDE_LAYOUT =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideLayout";
inline constexpr const char* REL_NOTES_SLIDE =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/notesSlide";

// An open presentation: its package, its main part and the slide id list with the counters that
// name new slides.
struct Presentation {
    package::Package pkg;
    std::string part;
    xmlNode* sld_id_lst = nullptr;
    std::unordered_set<std::uint32_t> slide_ids;
    std::uint32_t max_slide_id = 0;
    std::uint32_t lowest_free_id = 256;
    long long next_slide_number = 1;
};

// A slide of an open presentation: its part name and its markup tree. The tree is borrowed from
// the package, which owns it: it lives until finish_slide turns the slide into bytes, and no
// Slide of that part may be used afterwards.
struct Slide {
    std::string part;
    xmlDoc* doc = nullptr;  // borrowed
};

Presentation open_presentation(const std::string& path);

// The p:sldId entries in presentation order.
std::vector<xmlNode*> slide_id_entries(const Presentation& prs);

// The slide at a zero-based position of the slide id list.
Slide slide_at(Presentation& prs, std::size_t index);

// The slide layout part of a slide.
std::string slide_layout(Presentation& prs, const Slide& slide);

// A new, empty slide on `layout_part`, its entry appended last to the slide id list.
Slide add_slide(Presentation& prs, const std::string& layout_part);

// Appends a copy of `source` on the same layout: its shapes (and the mc:AlternateContent elements
// of its shape tree that hold shapes), then its tags and controls, with every relationship
// reference redirected to the copy's own relationships. The copy shares the source's media,
// slides and external targets; gets copies of every other part the source relates (charts with
// their workbooks, SmartArt parts, embedded objects, VML drawings, tags, ink, controls, parts of
// unknown kinds) and of what those reach but media; and carries neither the source's layout
// relationship (it has its own), nor its notes, nor its comments. A copied SmartArt data part
// names, in dsp:dataModelExt/@relId, the copy's relationship to its own drawing part.
Slide copy_slide(Presentation& prs, const Slide& source);

// Moves the entry at `index` of the slide id list to the end, with its id and r:id.
void move_slide_to_end(Presentation& prs, std::size_t index);

// Serializes the slide once, with the markup that `write_shapes` appends (shape elements that
// declare their own namespaces) as the last shapes of its shape tree, before a trailing p:extLst
// where the schema puts them. `write_shapes` runs later, on a worker (see PartWriter). The slide
// can no longer be edited afterwards.
void finish_slide(Presentation& prs, const Slide& slide, package::PartWriter write_shapes);

void save_presentation(Presentation& prs, const std::string& out_path);

// The p:spTree of a slide.
xmlNode* shape_tree(const Slide& slide);

// The shape children (sp, grpSp, graphicFrame, cxnSp, pic, contentPart) of a shape tree or group.
std::vector<xmlNode*> shapes(xmlNode* tree);

// The name of a shape's p:cNvPr, "" when it has none.
std::string shape_name(xmlNode* shape);

// The highest shape id of a slide (any p:cNvPr of its shape tree, inside groups and
// mc:AlternateContent too), 0 when it has none.
long long highest_shape_id(const Slide& slide);

// Brings the section list (p14:sectionLst), when there is one, in line with the slide id list:
// walking the slides in order, a slide that was the first of its section begins that section
// again, and every other slide, new ones included, joins the section begun last. Sections are
// listed in the order they begin; one left empty stays after the section it followed; names and
// ids stay.
void regroup_sections(Presentation& prs);

// Sets the Slides count of the extended properties (docProps/app.xml), when they give one.
void update_slide_count(Presentation& prs);

}  // namespace quinzenas::presentation
