#include "presentation/presentation.hpp"

#include <libxml/tree.h>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <stdexcept>
#include <unordered_map>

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

constexpr const char* SHAPE_KINDS[] = {"sp",    "grpSp", "graphicFrame",
                                       "cxnSp", "pic",   "contentPart"};

constexpr const char* NS_MC = "http://schemas.openxmlformats.org/markup-compatibility/2006";
constexpr const char* NS_P14 = "http://schemas.microsoft.com/office/powerpoint/2010/main";
constexpr const char* NS_DSP = "http://schemas.microsoft.com/office/drawing/2008/diagram";
constexpr const char* NS_EXTENDED_PROPS =
    "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties";
constexpr const char* REL_EXTENDED_PROPS =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties";

// Relationship types (their last segment) whose targets any slide may share: media, other
// slides, layouts, masters. Every other part a slide relates belongs to that slide.
constexpr const char* SHARED_TYPES[] = {"image",       "audio", "video",       "media",
                                        "hdphoto",     "slide", "slideLayout", "slideMaster",
                                        "notesMaster", "theme"};
// Parts of the presentation as a whole, never copied with a slide whatever the type of the
// relationship that reaches them.
constexpr const char* SHARED_CONTENT_TYPES[] = {
    "application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml",
    "application/vnd.openxmlformats-officedocument.presentationml.slideshow.main+xml",
    "application/vnd.openxmlformats-officedocument.presentationml.template.main+xml",
    "application/vnd.ms-powerpoint.presentation.macroEnabled.main+xml",
    "application/vnd.ms-powerpoint.slideshow.macroEnabled.main+xml",
    "application/vnd.ms-powerpoint.template.macroEnabled.main+xml",
    "application/vnd.openxmlformats-officedocument.presentationml.slide+xml",
    "application/vnd.openxmlformats-officedocument.presentationml.slideLayout+xml",
    "application/vnd.openxmlformats-officedocument.presentationml.slideMaster+xml",
    "application/vnd.openxmlformats-officedocument.presentationml.notesMaster+xml",
    "application/vnd.openxmlformats-officedocument.presentationml.handoutMaster+xml",
    "application/vnd.openxmlformats-officedocument.presentationml.notesSlide+xml",
    "application/vnd.openxmlformats-officedocument.theme+xml",
    "application/vnd.openxmlformats-officedocument.presentationml.presProps+xml",
    "application/vnd.openxmlformats-officedocument.presentationml.viewProps+xml",
    "application/vnd.openxmlformats-officedocument.presentationml.tableStyles+xml",
    "application/vnd.openxmlformats-officedocument.presentationml.commentAuthors+xml",
};
// What a copy of a slide leaves to its source: the layout (the copy has its own), notes and
// comments (legacy and threaded alike end in "comments").
constexpr const char* NOT_COPIED_TYPES[] = {"slideLayout", "notesSlide", "comments"};

std::string_view last_segment(const std::string& type) {
    const size_t slash = type.rfind('/');
    return std::string_view(type).substr(slash == std::string::npos ? 0 : slash + 1);
}

template <std::size_t N>
bool kind_in(const std::string& type, const char* const (&kinds)[N]) {
    const std::string_view kind = last_segment(type);
    return std::any_of(std::begin(kinds), std::end(kinds),
                       [&](const char* k) { return kind == k; });
}

xmlNode* find_descendant(xmlNode* n, const char* ns, const char* local) {
    for (; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        if (is(n, ns, local)) return n;
        if (xmlNode* found = find_descendant(n->children, ns, local)) return found;
    }
    return nullptr;
}

bool parse_u32(const std::string& s, std::uint32_t& out) {
    const char* end = s.data() + s.size();
    return !s.empty() && std::from_chars(s.data(), end, out).ptr == end;
}

std::uint32_t next_slide_id(Presentation& prs) {
    std::uint32_t id;
    if (prs.max_slide_id < MAX_SLIDE_ID) {
        id = std::max<std::uint32_t>(prs.max_slide_id + 1, 256);
    } else {
        while (prs.slide_ids.count(prs.lowest_free_id)) {
            if (prs.lowest_free_id == MAX_SLIDE_ID) {
                throw std::runtime_error("nao ha mais ids de slide livres");
            }
            ++prs.lowest_free_id;
        }
        id = prs.lowest_free_id;
    }
    prs.slide_ids.insert(id);
    prs.max_slide_id = std::max(prs.max_slide_id, id);
    return id;
}

using RidMap = std::unordered_map<std::string, std::string>;

// What a copy of a slide takes from its shape tree: the shapes and the mc:AlternateContent
// elements that hold shapes (ink, for one), in document order.
std::vector<xmlNode*> tree_content(xmlNode* tree) {
    std::vector<xmlNode*> out;
    for (xmlNode* c = tree ? tree->children : nullptr; c; c = c->next) {
        if (is(c, NS_MC, "AlternateContent")) {
            out.push_back(c);
            continue;
        }
        for (const char* kind : SHAPE_KINDS) {
            if (is(c, NS_P, kind)) {
                out.push_back(c);
                break;
            }
        }
    }
    return out;
}

// The slide's own data after its shape tree: its tags (p:custDataLst) and controls (p:controls).
std::vector<xmlNode*> slide_data(const Slide& slide) {
    std::vector<xmlNode*> out;
    xmlNode* c_sld = first_child(root(slide.doc), NS_P, "cSld");
    for (const char* kind : {"custDataLst", "controls"}) {
        if (xmlNode* n = first_child(c_sld, NS_P, kind)) out.push_back(n);
    }
    return out;
}

// Relates `copy`, a new slide, as a copy of `source` (see copy_slide) and returns the map from
// the source's relationship ids to the copy's.
RidMap relate_copy(Presentation& prs, const std::string& source, const std::string& copy) {
    RidMap rid_map;
    std::unordered_map<std::string, std::string> copies;  // source's parts -> the copy's
    const auto owned = [&](const Relationship& r) {
        if (kind_in(r.type, SHARED_TYPES)) return false;
        const std::string type = content_type(prs.pkg, r.target_part);
        return std::none_of(std::begin(SHARED_CONTENT_TYPES), std::end(SHARED_CONTENT_TYPES),
                            [&](const char* t) { return type == t; });
    };
    const std::vector<Relationship> list = relationships(prs.pkg, source).list;
    for (const Relationship& r : list) {
        if (kind_in(r.type, NOT_COPIED_TYPES)) continue;
        if (r.external) {
            rid_map[r.id] = add_external_relationship(prs.pkg, copy, r.type, r.target);
        } else if (!owned(r)) {
            rid_map[r.id] = relate(prs.pkg, copy, r.type, r.target_part);
        } else {
            const std::string target = copy_part_tree(prs.pkg, r.target_part, owned, copies);
            rid_map[r.id] = relate(prs.pkg, copy, r.type, target);
        }
    }
    // A SmartArt data part names the relationship of its slide to the diagram's drawing part.
    for (const Relationship& r : list) {
        if (r.external || last_segment(r.type) != "diagramData") continue;
        auto data = copies.find(r.target_part);
        if (data == copies.end()) continue;
        xmlNode* ext =
            find_descendant(root(edit_part(prs.pkg, data->second)), NS_DSP, "dataModelExt");
        if (!ext) continue;
        auto drawing = rid_map.find(attr(ext, "relId").value_or(""));
        if (drawing != rid_map.end()) set_attr(ext, "relId", drawing->second);
    }
    return rid_map;
}

}  // namespace

Presentation open_presentation(const std::string& path) {
    Presentation prs{open_package(path), {}, nullptr, {}, 0, 256, 1};
    const std::optional<Relationship> main = find_relationship(prs.pkg, "", REL_OFFICE_DOCUMENT);
    if (!main || !has_part(prs.pkg, main->target_part)) {
        throw std::runtime_error(path + " nao tem documento principal");
    }
    prs.part = main->target_part;
    xmlNode* top = root(edit_part(prs.pkg, prs.part));
    if (!is(top, NS_P, "presentation")) {
        throw std::runtime_error(path + " nao e uma apresentacao (" + prs.part + ")");
    }
    prs.sld_id_lst = first_child(top, NS_P, "sldIdLst");
    for (xmlNode* e : slide_id_entries(prs)) {
        std::uint32_t id = 0;
        if (parse_u32(attr(e, "id").value_or(""), id)) {
            prs.slide_ids.insert(id);
            prs.max_slide_id = std::max(prs.max_slide_id, id);
        }
    }
    for (const std::string& name : prs.pkg.order) {
        const std::string prefix = "ppt/slides/slide";
        long long n = 0;
        const char* end = name.data() + name.size() - 4;
        // A slide numbered too high to count on is passed over; new names are checked against it.
        if (name.size() > prefix.size() + 4 && name.compare(0, prefix.size(), prefix) == 0 &&
            name.compare(name.size() - 4, 4, ".xml") == 0 &&
            std::from_chars(name.data() + prefix.size(), end, n).ptr == end &&
            n >= prs.next_slide_number && n < INT32_MAX) {
            prs.next_slide_number = n + 1;
        }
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
    if (!entry) throw std::runtime_error("slide inexistente: " + std::to_string(index + 1));
    const std::string rid = attr(entry, "id", NS_R).value_or("");
    const std::optional<Relationship> r = find_relationship_by_id(prs.pkg, prs.part, rid);
    if (!r || r->external || r->type != REL_SLIDE) {
        throw std::runtime_error("slide " + std::to_string(index + 1) + " sem relacionamento '" +
                                 rid + "' na apresentacao");
    }
    return Slide{r->target_part, edit_part(prs.pkg, r->target_part)};
}

std::string slide_layout(Presentation& prs, const Slide& slide) {
    const std::optional<Relationship> r = find_relationship(prs.pkg, slide.part, REL_SLIDE_LAYOUT);
    if (!r || !has_part(prs.pkg, r->target_part)) {
        throw std::runtime_error("slide sem layout: " + slide.part);
    }
    return r->target_part;
}

Slide add_slide(Presentation& prs, const std::string& layout_part) {
    if (!prs.sld_id_lst) throw std::runtime_error("apresentacao sem lista de slides");
    std::string name;
    do {
        name = "ppt/slides/slide" + std::to_string(prs.next_slide_number++) + ".xml";
    } while (has_part(prs.pkg, name));
    add_part(prs.pkg, name, SLIDE_TYPE, parse_xml(EMPTY_SLIDE, name));
    add_relationship(prs.pkg, name, REL_SLIDE_LAYOUT, layout_part);
    const std::string rid = add_relationship(prs.pkg, prs.part, REL_SLIDE, name);

    xmlNode* entry = add_child(prs.sld_id_lst, "sldId");
    set_attr(entry, "id", std::to_string(next_slide_id(prs)));
    set_attr(entry, "id", NS_R, "r", rid);
    return Slide{name, edit_part(prs.pkg, name)};
}

Slide copy_slide(Presentation& prs, const Slide& source) {
    const Slide copy = add_slide(prs, slide_layout(prs, source));
    xmlNode* tree = shape_tree(copy);
    for (xmlNode* shape : shapes(tree)) remove_node(shape);

    const RidMap rid_map = relate_copy(prs, source.part, copy.part);
    const auto redirect = [&](xmlNode* clone) {
        rewrite_attrs(clone, NS_R,
                      [&](const std::string&, const std::string& id) -> std::optional<std::string> {
                          auto it = rid_map.find(id);
                          if (it == rid_map.end()) return std::nullopt;
                          return it->second;
                      });
    };
    for (xmlNode* shape : tree_content(shape_tree(source))) {
        redirect(append_child(tree, copy_node(shape, copy.doc)));
    }
    // Its tags and controls follow the shape tree, in that order.
    xmlNode* c_sld = first_child(root(copy.doc), NS_P, "cSld");
    for (xmlNode* data : slide_data(source)) {
        redirect(append_child(c_sld, copy_node(data, copy.doc)));
    }
    return copy;
}

void move_slide_to_end(Presentation& prs, std::size_t index) {
    std::vector<xmlNode*> entries = slide_id_entries(prs);
    if (index >= entries.size()) throw std::runtime_error("slide inexistente");
    move_to_end(entries[index]);
}

void finish_slide(Presentation& prs, const Slide& slide, PartWriter write_shapes) {
    xmlNode* tree = shape_tree(slide);
    xmlNode* last = last_element_child(tree);
    xmlNode* before = is(last, NS_P, "extLst") ? last : nullptr;
    finish_part(prs.pkg, slide.part,
                [around = serialize_around(slide.doc, tree, before),
                 write_shapes = std::move(write_shapes)](std::string& out) {
                    out.append(around.head);
                    write_shapes(out);
                    out.append(around.tail);
                });
}

void save_presentation(Presentation& prs, const std::string& out_path) {
    save_package(prs.pkg, out_path);
}

xmlNode* shape_tree(const Slide& slide) {
    xmlNode* tree = first_child(first_child(root(slide.doc), NS_P, "cSld"), NS_P, "spTree");
    if (!tree) throw std::runtime_error("slide sem arvore de formas: " + slide.part);
    return tree;
}

std::vector<xmlNode*> shapes(xmlNode* tree) {
    std::vector<xmlNode*> out;
    for (xmlNode* c = tree ? tree->children : nullptr; c; c = c->next) {
        for (const char* kind : SHAPE_KINDS) {
            if (is(c, NS_P, kind)) {
                out.push_back(c);
                break;
            }
        }
    }
    return out;
}

long long highest_shape_id(const Slide& slide) {
    long long highest = 0;
    const auto walk = [&](const auto& self, xmlNode* n) -> void {
        for (; n; n = n->next) {
            if (n->type != XML_ELEMENT_NODE) continue;
            if (xmlStrEqual(n->name, BAD_CAST "cNvPr")) {
                std::uint32_t id = 0;
                if (parse_u32(attr(n, "id").value_or(""), id))
                    highest = std::max<long long>(highest, id);
            }
            self(self, n->children);
        }
    };
    walk(walk, shape_tree(slide)->children);
    return highest;
}

void regroup_sections(Presentation& prs) {
    xmlNode* list = find_descendant(root(edit_part(prs.pkg, prs.part)), NS_P14, "sectionLst");
    if (!list) return;
    // The template's sections, in order, and the slide that begins each.
    const std::vector<xmlNode*> sections = children(list, NS_P14, "section");
    std::unordered_map<std::string, std::size_t> begins;  // slide id -> section
    for (std::size_t s = 0; s < sections.size(); ++s) {
        xmlNode* ids = first_child(sections[s], NS_P14, "sldIdLst");
        std::vector<xmlNode*> members = children(ids, NS_P14, "sldId");
        if (!members.empty()) begins.emplace(attr(members.front(), "id").value_or(""), s);
    }
    // Walk the slides: each begins its section again or joins the one begun last.
    std::vector<std::vector<std::string>> members(sections.size());
    std::vector<std::size_t> begun;
    for (xmlNode* e : slide_id_entries(prs)) {
        const std::string id = attr(e, "id").value_or("");
        auto b = begins.find(id);
        if (b != begins.end() && std::find(begun.begin(), begun.end(), b->second) == begun.end()) {
            begun.push_back(b->second);
        } else if (begun.empty()) {
            begun.push_back(0);
        }
        members[begun.back()].push_back(id);
    }
    // Sections in the order they begin, each followed by the empty ones that followed it.
    std::vector<bool> placed(sections.size(), false);
    std::vector<std::size_t> order;
    const auto place_empty_after = [&](std::size_t s) {
        for (std::size_t t = s; t < sections.size() && !placed[t] && members[t].empty(); ++t) {
            order.push_back(t);
            placed[t] = true;
        }
    };
    place_empty_after(0);
    for (std::size_t s : begun) {
        if (placed[s]) continue;
        order.push_back(s);
        placed[s] = true;
        place_empty_after(s + 1);
    }
    for (std::size_t s = 0; s < sections.size(); ++s) {
        if (!placed[s]) order.push_back(s);
    }
    for (std::size_t s : order) {
        xmlNode* section = sections[s];
        xmlNode* ids = first_child(section, NS_P14, "sldIdLst");
        if (!ids) ids = add_child(section, "sldIdLst");
        while (xmlNode* old = ids->children) remove_node(old);
        for (const std::string& id : members[s]) set_attr(add_child(ids, "sldId"), "id", id);
        move_to_end(section);
    }
}

void update_slide_count(Presentation& prs) {
    const std::optional<Relationship> props = find_relationship(prs.pkg, "", REL_EXTENDED_PROPS);
    if (!props || !has_part(prs.pkg, props->target_part)) return;
    xmlNode* count =
        first_child(root(edit_part(prs.pkg, props->target_part)), NS_EXTENDED_PROPS, "Slides");
    if (!count) return;
    set_text(count, std::to_string(slide_id_entries(prs).size()));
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

}  // namespace quinzenas::presentation
