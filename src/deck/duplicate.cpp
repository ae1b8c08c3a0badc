#include "deck/duplicate.hpp"

#include <stdexcept>
#include <unordered_map>

namespace quinzenas {

namespace {

using RidMap = std::unordered_map<std::string, std::string>;

// The copy's own relationships: every relationship of the source but its layout (the new slide
// has its own) and its notes (a notes slide belongs to one slide only), to the same targets.
RidMap recreate_relationships(Package& pkg, const std::string& source, const std::string& copy) {
    RidMap rid_map;
    const std::vector<Relationship> list = relationships(pkg, source).list;
    for (const Relationship& r : list) {
        if (r.type == REL_SLIDE_LAYOUT || r.type == REL_NOTES_SLIDE) continue;
        rid_map[r.id] = r.external ? add_external_relationship(pkg, copy, r.type, r.target)
                                   : relate(pkg, copy, r.type, r.target_part);
    }
    return rid_map;
}

// Rewrites every attribute of the relationships namespace in the subtree through `rid_map`.
void redirect_references(xmlNode* node, const RidMap& rid_map) {
    if (node->type != XML_ELEMENT_NODE) return;
    for (xmlAttr* a = node->properties; a; a = a->next) {
        if (!a->ns || !xmlStrEqual(a->ns->href, BAD_CAST NS_R)) continue;
        auto value = attr(node, reinterpret_cast<const char*>(a->name), NS_R);
        auto it = value ? rid_map.find(*value) : rid_map.end();
        if (it != rid_map.end()) xmlSetNsProp(node, a->ns, a->name, BAD_CAST it->second.c_str());
    }
    for (xmlNode* c = node->children; c; c = c->next) redirect_references(c, rid_map);
}

}  // namespace

Slide duplicate_slide(Presentation& prs, std::size_t source_index) {
    const Slide source = slide_at(prs, source_index);
    const Slide copy = add_slide(prs, slide_layout(prs, source));
    xmlNode* tree = shape_tree(copy);
    for (xmlNode* shape : shapes(tree)) remove_node(shape);

    const RidMap rid_map = recreate_relationships(prs.pkg, source.part, copy.part);
    for (xmlNode* shape : shapes(shape_tree(source))) {
        XmlNode clone(xmlDocCopyNode(shape, copy.doc, 1));
        if (!clone) throw std::runtime_error("falha ao copiar forma do slide " + source.part);
        redirect_references(append_child(tree, std::move(clone)), rid_map);
    }
    return copy;
}

}  // namespace quinzenas
