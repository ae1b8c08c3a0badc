#include "presentation/presentation.hpp"

#include <libxml/tree.h>

#include <algorithm>
#include <stdexcept>

#include "core/stop.hpp"
#include "core/text.hpp"
#include "presentation/shapes.hpp"

namespace quinzenas::presentation {

using namespace package;

namespace {

constexpr const char* SLIDE_TYPE =
    "application/vnd.openxmlformats-officedocument.presentationml.slide+xml";
constexpr std::uint32_t MAX_SLIDE_ID = 2147483647;

constexpr const char* EMPTY_SLIDE =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<p:sld xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\">"
    "<p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/>"
    "</p:nvGrpSpPr><p:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/>"
    "<a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"0\" cy=\"0\"/></a:xfrm></p:grpSpPr></p:spTree>"
    "</p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sld>";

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
    Presentation prs{Package(path), {}, nullptr, {}, 0, 256, 1};
    const std::optional<Relationship> main = prs.pkg.find_relationship("", REL_OFFICE_DOCUMENT);
    if (!main || !prs.pkg.has_part(main->target_part)) {
        throw std::runtime_error(path + " nao tem documento principal");
    }
    prs.part = main->target_part;
    xmlNode* top = root(prs.pkg.edit_part(prs.part));
    if (!is(top, NS_P, "presentation")) {
        throw std::runtime_error(path + " nao e uma apresentacao (" + prs.part + ")");
    }
    prs.sld_id_lst = first_child(top, NS_P, "sldIdLst");
    for (xmlNode* e : slide_id_entries(prs)) {
        if (const auto id = core::number_in<std::uint32_t>(attr(e, "id").value_or(""))) {
            prs.slide_ids.insert(*id);
            prs.max_slide_id = std::max(prs.max_slide_id, *id);
        }
    }
    for (const std::string& name : prs.pkg.part_names()) {
        const std::string canonical = canonical_form(name);
        const std::string_view prefix = "ppt/slides/slide";
        if (!canonical.starts_with(prefix) || !canonical.ends_with(".xml")) continue;
        const std::string_view digits =
            std::string_view(canonical).substr(prefix.size(), canonical.size() - prefix.size() - 4);
        // A slide numbered too high to count on is passed over; new names are checked anyway.
        const std::optional<long long> n = core::number_in<long long>(digits);
        if (n && *n >= prs.next_slide_number && *n < INT32_MAX) prs.next_slide_number = *n + 1;
    }
    return prs;
}

std::vector<xmlNode*> slide_id_entries(const Presentation& prs) {
    return children(prs.sld_id_lst, NS_P, "sldId");
}

Slide slide_at(Presentation& prs, std::size_t index) {
    xmlNode* entry = first_child(prs.sld_id_lst, NS_P, "sldId");
    for (std::size_t i = 0; entry && i < index; ++i) {
        do {
            entry = entry->next;
        } while (entry && !is(entry, NS_P, "sldId"));
    }
    if (!entry) core::internal_error("slide inexistente: " + std::to_string(index + 1));
    const std::string rid = attr(entry, "id", NS_R).value_or("");
    const std::optional<Relationship> r = prs.pkg.find_relationship_by_id(prs.part, rid);
    if (!r || r->external || r->type != REL_SLIDE) {
        throw std::runtime_error("o slide " + std::to_string(index + 1) +
                                 " nao tem o relacionamento '" + rid + "' na apresentacao");
    }
    return Slide{r->target_part, prs.pkg.edit_part(r->target_part)};
}

std::string slide_layout(Presentation& prs, const Slide& slide) {
    const std::optional<Relationship> r = prs.pkg.find_relationship(slide.part, REL_SLIDE_LAYOUT);
    if (!r || !prs.pkg.has_part(r->target_part)) {
        throw std::runtime_error("slide sem layout: " + slide.part);
    }
    return r->target_part;
}

Slide add_slide(Presentation& prs, const std::string& layout_part) {
    return add_slide(prs, layout_part, parse_xml(EMPTY_SLIDE, "slide novo"));
}

Slide add_slide(Presentation& prs, const std::string& layout_part, XmlDoc markup) {
    if (!prs.sld_id_lst) throw std::runtime_error("apresentacao sem lista de slides");
    const std::string name =
        prs.pkg.new_part_name("ppt/slides/slide", ".xml", prs.next_slide_number);
    prs.pkg.add_part(name, SLIDE_TYPE, std::move(markup));
    prs.pkg.add_relationship(name, REL_SLIDE_LAYOUT, layout_part);
    const std::string rid = prs.pkg.add_relationship(prs.part, REL_SLIDE, name);

    xmlNode* entry = add_child(prs.sld_id_lst, "sldId");
    set_attr(entry, "id", std::to_string(next_slide_id(prs)));
    set_attr(entry, "id", NS_R, "r", rid);
    return Slide{name, prs.pkg.edit_part(name)};
}

void move_slide_to_end(Presentation& prs, std::size_t index) {
    std::vector<xmlNode*> entries = slide_id_entries(prs);
    if (index >= entries.size()) core::internal_error("slide inexistente");
    move_to_end(entries[index]);
}

void finish_slide(Presentation& prs, const Slide& slide, PartWriter write_shapes) {
    xmlNode* tree = shape_tree(slide);
    xmlNode* last = last_element_child(tree);
    xmlNode* before = is(last, NS_P, "extLst") ? last : nullptr;
    prs.pkg.finish_part(slide.part, [around = serialize_around(slide.doc, tree, before),
                                     write_shapes = std::move(write_shapes)](std::string& out) {
        out.append(around.head);
        write_shapes(out);
        out.append(around.tail);
    });
    // The parts the slide owns as a copy are final too.
    prs.pkg.finish_copies();
}

void save_presentation(Presentation& prs, const std::string& out_path) { prs.pkg.save(out_path); }

}  // namespace quinzenas::presentation
