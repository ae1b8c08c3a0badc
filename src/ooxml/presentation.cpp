/*
 * Opens a presentation package, finds its main presentation part and its list of slide ids, and
 * lets callers fetch, add, copy, reorder and finish slides before saving. open_presentation fills
 * the Presentation with the slide ids already in use and the next free slide file number.
 * add_slide and copy_slide draw on these counters so that new part names and ids avoid the ones
 * already present. A slide is edited through the parsed document that edit_part returns, and
 * finish_slide hands that document back with the caller's extra shape markup written into its
 * shape tree.
 */
#include "ooxml/presentation.hpp"

#include <libxml/tree.h>

#include <charconv>
#include <stdexcept>
#include <unordered_map>

namespace quinzenas::ooxml {

namespace {

// Content type given to each slide part that add_slide creates.
constexpr const char* SLIDE_TYPE =
    "application/vnd.openxmlformats-officedocument.presentationml.slide+xml";
// Upper bound for slide ids, the largest signed 32-bit value; once the largest id seen reaches it,
// next_slide_id stops counting up and searches for gaps instead.
constexpr std::uint32_t MAX_SLIDE_ID = 2147483647;

// Template of a new slide: a shape tree holding only its group properties, so shapes() finds
// nothing in it, and a colour map override that follows the master.
constexpr const char* EMPTY_SLIDE =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<p:sld xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\">"
    "<p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/>"
    "</p:nvGrpSpPr><p:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/>"
    "<a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"0\" cy=\"0\"/></a:xfrm></p:grpSpPr></p:spTree>"
    "</p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sld>";

// Local names, in the presentation namespace, of the elements that shapes() takes as the shapes of
// a tree.
constexpr const char* SHAPE_KINDS[] = {"sp",    "grpSp", "graphicFrame",
                                       "cxnSp", "pic",   "contentPart"};

// Accepts only a string that begins with decimal digits and has nothing after them: an empty
// string, a sign or trailing text fails and leaves the caller's default in place.
bool parse_u32(const std::string& s, std::uint32_t& out) {
    const char* end = s.data() + s.size();
    return !s.empty() && std::from_chars(s.data(), end, out).ptr == end;
}

// Hands out a slide id and records it as used. Normally the id is one above the largest id seen,
// and never below 256: with a maximum of 0 it gives 256, and with 300 it gives 301. Once the
// maximum is MAX_SLIDE_ID, it scans upward from lowest_free_id for an id missing from slide_ids
// and keeps that position for the next call. It throws only when the scan reaches MAX_SLIDE_ID and
// that id is also taken.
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

// The copy's own relationships: every relationship of the source but its layout and its notes,
// to the same targets. Returns the source's ids mapped to the copy's.
RidMap recreate_relationships(Package& pkg, const std::string& source, const std::string& copy) {
    RidMap rid_map;
    const std::vector<Relationship> list = relationships(pkg, source).list;
    for (const Relationship& r : list) {
        if (r.type == REL_SLIDE_LAYOUT || r.type == REL_NOTES_SLIDE) continue;
        // External targets are added back as external links and internal ones as relationships to
        // the same part. Either call returns the copy's new id, stored under the source's id so
        // that shape attributes can be renamed afterwards.
        rid_map[r.id] = r.external ? add_external_relationship(pkg, copy, r.type, r.target)
                                   : relate(pkg, copy, r.type, r.target_part);
    }
    return rid_map;
}

}  // namespace

Presentation open_presentation(const std::string& path) {
    // Counters start empty: no ids seen, the gap search at 256, and slide files numbered from 1.
    // The loops below raise them to match what the package already holds.
    Presentation prs{open_package(path), {}, nullptr, {}, 0, 256, 1};
    // The package-level relationships (source "") name the main document.
    const std::optional<Relationship> main = find_relationship(prs.pkg, "", REL_OFFICE_DOCUMENT);
    if (!main || !has_part(prs.pkg, main->target_part)) {
        throw std::runtime_error(path + " nao tem documento principal");
    }
    prs.part = main->target_part;
    xmlNode* top = root(edit_part(prs.pkg, prs.part));
    if (!is(top, NS_P, "presentation")) {
        throw std::runtime_error(path + " nao e uma apresentacao (" + prs.part + ")");
    }
    // May be null when the presentation has no slide list; add_slide then refuses to add slides.
    prs.sld_id_lst = first_child(top, NS_P, "sldIdLst");
    for (xmlNode* e : slide_id_entries(prs)) {
        std::uint32_t id = 0;
        // Entries whose id is missing or not a plain number are skipped, not rejected.
        if (parse_u32(attr(e, "id").value_or(""), id)) {
            prs.slide_ids.insert(id);
            prs.max_slide_id = std::max(prs.max_slide_id, id);
        }
    }
    // Part names come in no set order, so next_slide_number only grows. For example, slide12.xml
    // followed by slide3.xml leaves it at 13.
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

// index is zero-based and counts only sldId elements among the list's children; error messages
// report it one-based.
Slide slide_at(Presentation& prs, std::size_t index) {
    xmlNode* entry = first_child(prs.sld_id_lst, NS_P, "sldId");
    for (std::size_t i = 0; entry && i < index; ++i) {
        do {
            entry = entry->next;
        } while (entry && !is(entry, NS_P, "sldId"));
    }
    if (!entry) throw std::runtime_error("slide inexistente: " + std::to_string(index + 1));
    // The entry's r:id names the presentation relationship that points at the slide part. That
    // relationship must be internal and of the slide type.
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
    // Each candidate name uses up a number even when that name is already taken, so a later call
    // never tries it again.
    std::string name;
    do {
        name = "ppt/slides/slide" + std::to_string(prs.next_slide_number++) + ".xml";
    } while (has_part(prs.pkg, name));
    add_part(prs.pkg, name, SLIDE_TYPE, parse_xml(EMPTY_SLIDE, name));
    // The new slide first gets its layout relationship; then the presentation gets a relationship
    // to the slide, and that relationship's id goes into the new sldId entry.
    add_relationship(prs.pkg, name, REL_SLIDE_LAYOUT, layout_part);
    const std::string rid = add_relationship(prs.pkg, prs.part, REL_SLIDE, name);

    xmlNode* entry = add_child(prs.sld_id_lst, "sldId");
    // The sldId carries both the numeric slide id, unqualified, and the r:id of the relationship
    // just made, in the relationships namespace.
    set_attr(entry, "id", std::to_string(next_slide_id(prs)));
    set_attr(entry, "id", NS_R, "r", rid);
    return Slide{name, edit_part(prs.pkg, name)};
}

Slide copy_slide(Presentation& prs, const Slide& source) {
    // The copy starts as a blank slide that uses the source's layout.
    const Slide copy = add_slide(prs, slide_layout(prs, source));
    xmlNode* tree = shape_tree(copy);
    // Any shapes the new slide holds are removed before the source's shapes are cloned in.
    for (xmlNode* shape : shapes(tree)) remove_node(shape);

    const RidMap rid_map = recreate_relationships(prs.pkg, source.part, copy.part);
    // Each top-level shape is deep-copied into the copy's document. Its r: attributes that hold
    // the source's relationship ids are renamed through rid_map; for ids absent from the map, the
    // callback returns nullopt.
    for (xmlNode* shape : shapes(shape_tree(source))) {
        xmlNode* clone = append_child(tree, copy_node(shape, copy.doc));
        rewrite_attrs(clone, NS_R,
                      [&](const std::string&, const std::string& id) -> std::optional<std::string> {
                          auto it = rid_map.find(id);
                          if (it == rid_map.end()) return std::nullopt;
                          return it->second;
                      });
    }
    return copy;
}

// index counts sldId entries from zero. Moving an entry changes only the order of the list, not
// any part or relationship.
void move_slide_to_end(Presentation& prs, std::size_t index) {
    std::vector<xmlNode*> entries = slide_id_entries(prs);
    if (index >= entries.size()) throw std::runtime_error("slide inexistente");
    move_to_end(entries[index]);
}

void finish_slide(Presentation& prs, const Slide& slide,
                  const std::function<void(std::string&)>& write_shapes) {
    xmlNode* tree = shape_tree(slide);
    // When the tree ends with extLst, the written markup goes before it, so extLst stays the last
    // child.
    xmlNode* last = last_element_child(tree);
    xmlNode* before = is(last, NS_P, "extLst") ? last : nullptr;
    finish_part(prs.pkg, slide.part, serialize_with_markup(slide.doc, tree, before, write_shapes));
}

void save_presentation(Presentation& prs, const std::string& out_path) {
    save_package(prs.pkg, out_path);
}

xmlNode* shape_tree(const Slide& slide) {
    xmlNode* tree = first_child(first_child(root(slide.doc), NS_P, "cSld"), NS_P, "spTree");
    // Throws instead of returning null, so callers can use the tree directly.
    if (!tree) throw std::runtime_error("slide sem arvore de formas: " + slide.part);
    return tree;
}

std::vector<xmlNode*> shapes(xmlNode* tree) {
    std::vector<xmlNode*> out;
    // Only direct children are taken, so shapes nested in a group stay inside their grpSp.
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

std::string shape_name(xmlNode* shape) {
    // The non-visual properties element is the shape's first child (nvSpPr, nvPicPr, ...).
    for (xmlNode* nv = shape->children; nv; nv = nv->next) {
        // Text and comment nodes before it are skipped. Only the first element is examined, and
        // when it has no cNvPr the name is empty.
        if (nv->type != XML_ELEMENT_NODE) continue;
        xmlNode* c = first_child(nv, NS_P, "cNvPr");
        return c ? attr(c, "name").value_or("") : "";
    }
    return "";
}

}  // namespace quinzenas::ooxml
