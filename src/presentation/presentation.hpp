#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "package/deflate.hpp"
#include "package/kept_apart.hpp"
#include "package/part_name.hpp"
#include "package/xml.hpp"
#include "presentation/namespaces.hpp"

namespace quinzenas::package {
class Package;
}

namespace quinzenas::presentation {

// Frees the package of a presentation, whose type the files above the presentation model do not
// see.
struct PackageFree {
    void operator()(package::Package* pkg) const;
};

// An open presentation: its package, its main part and the slide id list with what names new
// slides.
struct Presentation {
    std::unique_ptr<package::Package, PackageFree> pkg;
    package::PartName part;
    xmlNode* sld_id_lst = nullptr;
    std::unordered_set<std::uint32_t> slide_ids;
    std::uint32_t max_slide_id = 0;
    std::uint32_t lowest_free_id = 256;
    long long next_slide_number = 1;  // new slides are numbered after the template's
};

// A slide of an open presentation: its part name and its markup tree. The tree is borrowed from
// the package, which owns it: it lives until finish_slide turns the slide into bytes, and no
// Slide of that part may be used afterwards. A copy of a large slide may hold only what copies
// change, the rest being kept apart as markup (`kept`) that finish_slide writes in its place.
struct Slide {
    package::PartName part;
    xmlDoc* doc = nullptr;  // borrowed
    std::shared_ptr<const package::KeptApart> kept = {};
};

// A slide layout of the presentation, as slides name it.
struct Layout {
    package::PartName part;
    bool operator==(const Layout&) const = default;
};

Presentation open_presentation(const std::string& path);

// The p:sldId entries in presentation order.
std::vector<xmlNode*> slide_id_entries(const Presentation& prs);

// The slide at a zero-based position of the slide id list.
Slide slide_at(Presentation& prs, std::size_t index);

// The slide layout of a slide.
Layout slide_layout(Presentation& prs, const Slide& slide);

// A new, empty slide on `layout`, its entry appended last to the slide id list.
Slide add_slide(Presentation& prs, const Layout& layout);
// The same with the given slide markup.
Slide add_slide(Presentation& prs, const Layout& layout, package::XmlDoc markup);

// Moves the entry at `index` of the slide id list to the end, with its id and r:id.
void move_slide_to_end(Presentation& prs, std::size_t index);
// Moves the entry at `from` of the slide id list to position `to`, before the entry there.
void move_slide(Presentation& prs, std::size_t from, std::size_t to);

// The size of the presentation's slides in EMU (p:sldSz), 12192000 x 6858000 (16:9) when the
// presentation does not give it as integers.
struct SlideSize {
    long long cx = 12192000, cy = 6858000;
};
SlideSize slide_size(Presentation& prs);

// Serializes the slide once, with the markup that `write_shapes` appends (shape elements that
// declare their own namespaces) as the last shapes of its shape tree, before a trailing p:extLst
// where the schema puts them. `write_shapes` runs later, on a worker (see PartWriter), and appends
// about `shapes_bytes` (room set aside for them beforehand). The slide can no longer be edited
// afterwards, nor the parts it owns as a copy.
void finish_slide(Presentation& prs, const Slide& slide, package::PartWriter write_shapes,
                  std::size_t shapes_bytes = 0);

void save_presentation(Presentation& prs, const std::string& out_path);

}  // namespace quinzenas::presentation
