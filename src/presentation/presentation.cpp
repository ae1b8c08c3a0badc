/*
 * Opens a package and loads its main presentation part. It keeps, in Presentation, the slide id
 * list node, the ids in use, the highest id and the next free slide part number. Slides are
 * reached by their position in p:sldIdLst through the main part's relationships. add_slide creates
 * a slide's part, its layout relationship, the presentation's relationship and its sldId entry
 * together. finish_slide hands the package a writer that puts new shape markup at the end of the
 * shape tree. save_presentation retypes the main part and strips any VBA project before writing.
 */
#include "presentation/presentation.hpp"

#include <libxml/tree.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string_view>

#include "core/stop.hpp"
#include "core/text.hpp"
#include "package/package.hpp"
#include "package/vocabulary.hpp"
#include "presentation/shape_tree.hpp"

namespace quinzenas::presentation {

using namespace package;

// The deleter is defined here, where Package is a complete type, so that the unique_ptr can delete
// it.
void PackageFree::operator()(Package* pkg) const { delete pkg; }

namespace {

// next_slide_id never hands out an id above this bound.
constexpr std::uint32_t MAX_SLIDE_ID = 2147483647;

// A VBA project and what only it uses (its signatures, its data), which a .pptx cannot hold.
constexpr ContentKind VBA_KINDS[] = {
    ContentKind::vba_project,
    ContentKind::vba_project_signature,
    ContentKind::vba_project_signature_agile,
    ContentKind::vba_project_signature_v3,
    ContentKind::vba_data,
};

// True only for content types whose kind is one of VBA_KINDS; an unknown type is false.
bool is_vba_type(std::string_view type) {
    const std::optional<ContentKind> kind = content_kind(type);
    return kind &&
           std::find(std::begin(VBA_KINDS), std::end(VBA_KINDS), *kind) != std::end(VBA_KINDS);
}

// The package as a .pptx holds it: the main part typed as a presentation (whatever the
// template's was: a template, a slide show or a macro-enabled presentation), no VBA project (its
// parts, the relationships of the main part and of the package to them, their content types).
void keep_to_pptx(Presentation& prs) {
    Package& pkg = *prs.pkg;
    const char* presentation_type = uri(ContentKind::presentation_main);
    if (pkg.content_type(prs.part) != presentation_type) {
        pkg.set_content_type(prs.part, presentation_type);
    }
    std::vector<PartName> vba;
    // Part names are gathered during the walk, and the parts are removed only after it ends.
    pkg.each_part([&](const PartName& name) {
        if (is_vba_type(pkg.content_type(name))) vba.push_back(name);
    });
    // A lookup of the VBA part names, used to test each relationship's target.
    const PartMap<bool> is_vba = [&] {
        PartMap<bool> out;
        for (const PartName& name : vba) out.emplace(name, true);
        return out;
    }();
    // PartName() stands for the package itself, whose relationships hold the main document. A
    // relationship is dropped when its type is the VBA project's, or when it points inside the
    // package at a VBA part. Ids are collected first and removed after the loop over all().
    for (const PartName& source : {PartName(), prs.part}) {
        std::vector<std::string> ids;
        for (const Relationship& r : pkg.relationships(source).all()) {
            if (type_kind(r.type).starts_with(kind_name(RelationshipKind::vba_project)) ||
                (!r.external && is_vba.count(r.target_part))) {
                ids.push_back(r.id);
            }
        }
        for (const std::string& id : ids) pkg.remove_relationship(source, id);
    }
    for (const PartName& name : vba) {
        pkg.remove_part(name);
        // Without its override the part takes its extension's default, which goes when it is
        // a VBA type ("bin").
        if (is_vba_type(pkg.content_type(name))) pkg.remove_default_type(name.extension());
    }
}

// A minimal slide: a shape tree holding only its group properties (id 1, zero transform) and a
// colour mapping taken from the master.
constexpr const char* EMPTY_SLIDE =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<p:sld xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\">"
    "<p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/>"
    "</p:nvGrpSpPr><p:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/>"
    "<a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"0\" cy=\"0\"/></a:xfrm></p:grpSpPr></p:spTree>"
    "</p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sld>";

// While the highest id is below the bound, it returns one past that id, but no less than 256: ids
// {256, 300} give 301, and no ids give 256. Once the bound is reached, it scans upward from
// lowest_free_id for an unused id and throws if none remains. Either way the id is recorded as
// used.
std::uint32_t next_slide_id(Presentation& prs) {
    std::uint32_t id;
    if (prs.max_slide_id < MAX_SLIDE_ID) {
        id = std::max<std::uint32_t>(prs.max_slide_id + 1, 256);
    } else {
        while (prs.slide_ids.count(prs.lowest_free_id)) {
            if (prs.lowest_free_id == MAX_SLIDE_ID) {
                throw std::runtime_error("a apresentacao nao tem mais ids de slide livres");
            }
            ++prs.lowest_free_id;
        }
        id = prs.lowest_free_id;
    }
    prs.slide_ids.insert(id);
    prs.max_slide_id = std::max(prs.max_slide_id, id);
    return id;
}

}  // namespace

Presentation open_presentation(const std::string& path) {
    Presentation prs{
        std::unique_ptr<Package, PackageFree>(new Package(path)), {}, nullptr, {}, 0, 256, 1};
    const std::optional<Relationship> main =
        prs.pkg->find_relationship(PartName(), uri(RelationshipKind::office_document));
    // The main document is the target of the package's officeDocument relationship. It must exist
    // as a part.
    if (!main || !prs.pkg->has_part(main->target_part)) {
        throw std::runtime_error(path + " nao tem documento principal");
    }
    prs.part = main->target_part;
    xmlNode* top = root(prs.pkg->edit_part(prs.part));
    if (!is(top, NS_P, "presentation")) {
        throw std::runtime_error(path + " nao e uma apresentacao (" + prs.part.str() + ")");
    }
    // This is null when the presentation has no slide list; add_slide then throws.
    prs.sld_id_lst = first_child(top, NS_P, "sldIdLst");
    for (xmlNode* e : slide_id_entries(prs)) {
        // Entries whose id is not an unsigned integer are skipped, so they are neither counted as
        // used nor taken as the highest.
        if (const auto id = core::number_in<std::uint32_t>(attr(e, "id").value_or(""))) {
            prs.slide_ids.insert(*id);
            prs.max_slide_id = std::max(prs.max_slide_id, *id);
        }
    }
    // next_slide_number becomes one past the highest N among parts named ppt/slides/slideN.xml.
    // For example, slide3.xml and slide12.xml give 13.
    prs.pkg->each_part([&prs](const PartName& name) {
        const std::string& canonical = name.canonical();
        const std::string_view prefix = "ppt/slides/slide";
        if (!canonical.starts_with(prefix) || !canonical.ends_with(".xml")) return;
        const std::string_view digits =
            std::string_view(canonical).substr(prefix.size(), canonical.size() - prefix.size() - 4);
        // A slide numbered too high to count on is passed over; new names are checked anyway.
        const std::optional<long long> n = core::number_in<long long>(digits);
        if (n && *n >= prs.next_slide_number && *n < INT32_MAX) prs.next_slide_number = *n + 1;
    });
    return prs;
}

std::vector<xmlNode*> slide_id_entries(const Presentation& prs) {
    return children(prs.sld_id_lst, NS_P, "sldId");
}

// `index` counts only sldId entries and starts at 0. Other nodes between entries are skipped.
// Messages show index + 1.
Slide slide_at(Presentation& prs, std::size_t index) {
    xmlNode* entry = first_child(prs.sld_id_lst, NS_P, "sldId");
    for (std::size_t i = 0; entry && i < index; ++i) {
        do {
            entry = entry->next;
        } while (entry && !is(entry, NS_P, "sldId"));
    }
    if (!entry) core::internal_error("slide inexistente: " + std::to_string(index + 1));
    const std::string rid = attr(entry, "id", NS_R).value_or("");
    const std::optional<Relationship> r = prs.pkg->find_relationship_by_id(prs.part, rid);
    // The entry's r:id must name an internal relationship of slide type from the main part.
    if (!r || r->external || r->type != uri(RelationshipKind::slide)) {
        throw std::runtime_error("o slide " + std::to_string(index + 1) +
                                 " nao tem o relacionamento '" + rid + "' na apresentacao");
    }
    return Slide{r->target_part, prs.pkg->edit_part(r->target_part)};
}

Layout slide_layout(Presentation& prs, const Slide& slide) {
    const std::optional<Relationship> r =
        prs.pkg->find_relationship(slide.part, uri(RelationshipKind::slide_layout));
    if (!r || !prs.pkg->has_part(r->target_part)) {
        throw std::runtime_error("slide sem layout: " + slide.part.str());
    }
    return {r->target_part};
}

Slide add_slide(Presentation& prs, const Layout& layout) {
    return add_slide(prs, layout, parse_xml(EMPTY_SLIDE, "slide novo"));
}

Slide add_slide(Presentation& prs, const Layout& layout, XmlDoc markup) {
    // The check comes before anything is added, so a missing list leaves the package unchanged.
    if (!prs.sld_id_lst) throw std::runtime_error("apresentacao sem lista de slides");
    const PartName name = prs.pkg->new_part_name("ppt/slides/slide", ".xml", prs.next_slide_number);
    prs.pkg->add_part(name, uri(ContentKind::slide), std::move(markup));
    prs.pkg->add_relationship(name, uri(RelationshipKind::slide_layout), layout.part);
    const std::string rid = prs.pkg->add_relationship(prs.part, uri(RelationshipKind::slide), name);

    // The entry is appended, so the new slide is last in the show.
    xmlNode* entry = add_child(prs.sld_id_lst, "sldId");
    // A sldId needs both a numeric id, unique among slides, and the r:id of the relationship just
    // added.
    set_attr(entry, "id", std::to_string(next_slide_id(prs)));
    set_attr(entry, "id", NS_R, "r", rid);
    return Slide{name, prs.pkg->edit_part(name)};
}

void move_slide_to_end(Presentation& prs, std::size_t index) {
    std::vector<xmlNode*> entries = slide_id_entries(prs);
    if (index >= entries.size()) core::internal_error("slide inexistente");
    move_to_end(entries[index]);
}

void move_slide(Presentation& prs, std::size_t from, std::size_t to) {
    std::vector<xmlNode*> entries = slide_id_entries(prs);
    if (from >= entries.size() || to >= entries.size()) core::internal_error("slide inexistente");
    // A slide only moves back: it is placed before the entry at `to`. For example, from 4 to 1
    // makes the fifth slide the second.
    if (from < to) core::internal_error("slide movido para depois de si");
    move_before(entries[from], entries[to]);
}

SlideSize slide_size(Presentation& prs) {
    xmlNode* size = first_child(root(prs.pkg->edit_part(prs.part)), NS_P, "sldSz");
    const std::optional<long long> cx = core::number_in<long long>(attr(size, "cx").value_or(""));
    const std::optional<long long> cy = core::number_in<long long>(attr(size, "cy").value_or(""));
    // A missing, non-integer or non-positive side gives a default SlideSize.
    if (!cx || !cy || *cx <= 0 || *cy <= 0) return {};
    return {*cx, *cy};
}

namespace {

// A slide's markup around its new shapes, with what was kept apart written where it stood. The
// shapes are written straight into `out`, with room for `shapes_bytes` of them set aside first,
// so that a buffer kept from slide to slide is not grown or copied again.
void write_slide(std::string& out, const TextAround& around, const KeptApart* kept,
                 const PartWriter& write_shapes, std::size_t shapes_bytes) {
    // When parts were kept apart, sizes and appends go through their expansion; otherwise the text
    // is used as it is.
    const auto size = [&](std::string_view text) {
        return kept ? expanded_size(text, *kept) : text.size();
    };
    const auto append = [&](std::string_view text) {
        kept ? append_expanded(out, text, *kept) : void(out.append(text));
    };
    const std::size_t tail = size(around.tail);
    // The tail's size is computed once and reserved along with the head and the expected shapes.
    out.reserve(out.size() + size(around.head) + shapes_bytes + tail);
    append(around.head);
    write_shapes(out);
    // This second reserve covers shapes that wrote more than shapes_bytes, so the tail still fits.
    out.reserve(out.size() + tail);
    append(around.tail);
}

}  // namespace

void finish_slide(Presentation& prs, const Slide& slide, PartWriter write_shapes,
                  std::size_t shapes_bytes) {
    xmlNode* tree = shape_tree(slide);
    xmlNode* last = last_element_child(tree);
    // New shapes go at the end of the tree, but before an extLst when one is the last element.
    xmlNode* before = is(last, NS_P, "extLst") ? last : nullptr;
    // The writer captures the slide's text around the insertion point, the kept parts and the
    // shape writer by value.
    prs.pkg->finish_part(slide.part,
                         [around = serialize_around(slide.doc, tree, before), kept = slide.kept,
                          write_shapes = std::move(write_shapes), shapes_bytes](std::string& out) {
                             write_slide(out, around, kept.get(), write_shapes, shapes_bytes);
                         });
    // The parts the slide owns as a copy are final too.
    prs.pkg->finish_copies();
}

void save_presentation(Presentation& prs, const std::string& out_path) {
    // The VBA parts are stripped and the main part retyped before the package is written.
    keep_to_pptx(prs);
    prs.pkg->save(out_path);
}

}  // namespace quinzenas::presentation
