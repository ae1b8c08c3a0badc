#include "deck/duplicate.hpp"

#include <stdexcept>
#include <unordered_map>

namespace quinzenas {

namespace {

using RidMap = std::unordered_map<std::string, std::string>;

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

XmlNode copy_into(xmlNode* node, const Slide& copy, const Slide& source) {
    XmlNode clone(xmlDocCopyNode(node, copy.doc, 1));
    if (!clone) throw std::runtime_error("falha ao copiar forma do slide " + source.part);
    return clone;
}

}  // namespace

Slide duplicate_slide(Presentation& prs, std::size_t source_index) {
    const Slide source = slide_at(prs, source_index);
    const Slide copy = add_slide(prs, slide_layout(prs, source));
    xmlNode* tree = shape_tree(copy);
    for (xmlNode* shape : shapes(tree)) remove_node(shape);

    // The copy owns copies of the source's charts, diagrams, embedded objects and the like, and
    // shares its media.
    const RidMap rid_map = relate_copy(prs, source.part, copy.part);
    for (xmlNode* shape : tree_content(shape_tree(source))) {
        redirect_references(append_child(tree, copy_into(shape, copy, source)), rid_map);
    }
    // Its tags and controls follow the shape tree, in that order.
    xmlNode* c_sld = tree->parent;
    for (xmlNode* data : slide_data(source)) {
        redirect_references(append_child(c_sld, copy_into(data, copy, source)), rid_map);
    }
    return copy;
}

}  // namespace quinzenas
