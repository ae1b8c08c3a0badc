/*
 * Carries a top-level shape from one slide to another. keep_shape copies the shape's markup into a
 * detached node and collects the slide relationships its r: attributes name. put_shape recreates
 * those relationships on the target slide, rewrites the copy's references to the new ids and
 * places it in the shape tree. Both walks read every attribute in the relationships namespace at
 * any depth, so a hyperlink or picture reference nested deep inside the shape is carried over.
 */
#include "presentation/shape_copy.hpp"

#include <libxml/tree.h>

#include <algorithm>
#include <unordered_map>

#include "package/package.hpp"

namespace quinzenas::presentation {

using namespace package;

namespace {

// The relationship ids named in the subtree of `n` (its following siblings too), in order, once
// each.
void named_ids(const xmlNode* n, std::vector<std::string>& out) {
    // Siblings are walked in the loop and children by recursion, so the recursion depth follows
    // element nesting.
    for (; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        for (const xmlAttr* a = n->properties; a; a = a->next) {
            // Attributes are matched by namespace URI and not by prefix, so any prefix bound to
            // the relationships namespace counts.
            if (!a->ns || !xmlStrEqual(a->ns->href, BAD_CAST NS_R)) continue;
            const std::string id =
                attr(n, reinterpret_cast<const char*>(a->name), NS_R).value_or("");
            // The linear search keeps first-seen order: r:embed="rId2" twice and r:link="rId5"
            // once give [rId2, rId5].
            if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
        }
        named_ids(n->children, out);
    }
}

// Gives every relationship reference in the subtree of `n` the id `ids` maps it to.
void redirect_ids(xmlNode* n, const std::unordered_map<std::string, std::string>& ids) {
    for (; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        for (xmlAttr* a = n->properties; a; a = a->next) {
            if (!a->ns || !xmlStrEqual(a->ns->href, BAD_CAST NS_R)) continue;
            const std::string id =
                attr(n, reinterpret_cast<const char*>(a->name), NS_R).value_or("");
            if (const auto it = ids.find(id); it != ids.end()) {
                // An id with no entry in the map keeps its old value.
                xmlSetNsProp(n, a->ns, a->name, BAD_CAST it->second.c_str());
            }
        }
        redirect_ids(n->children, ids);
    }
}

}  // namespace

std::optional<KeptShape> keep_shape(Presentation& prs, const Slide& slide, std::string_view name) {
    const std::optional<Shape> shape = shape_named(slide, name);
    if (!shape) return std::nullopt;
    // The copy belongs to no document, so it outlives the slide it came from.
    KeptShape kept{copy_node(shape->node, nullptr), {}};
    std::vector<std::string> ids;
    named_ids(shape->node->children, ids);
    for (const std::string& id : ids) {
        // An id that the slide has no relationship for is dropped here, and the reference keeps
        // its old value when the shape is put.
        if (std::optional<Relationship> r = prs.pkg->find_relationship_by_id(slide.part, id)) {
            kept.relationships.push_back(std::move(*r));
        }
    }
    return kept;
}

Shape put_shape(Presentation& prs, const Slide& slide, const KeptShape& shape) {
    std::unordered_map<std::string, std::string> ids;
    for (const Relationship& r : shape.relationships) {
        // Each call makes the relationships again: an external target gets a new external
        // relationship, and an internal one relates the slide to the same part. Each old id maps
        // to whatever id the package returns.
        ids[r.id] = r.external ? prs.pkg->add_external_relationship(slide.part, r.type, r.target)
                               : prs.pkg->relate(slide.part, r.type, r.target_part);
    }
    XmlNode copy = copy_node(shape.markup.get(), slide.doc);
    redirect_ids(copy.get(), ids);
    xmlNode* tree = shape_tree(slide);
    xmlNode* last = last_element_child(tree);
    // A trailing p:extLst has to stay last in the shape tree, so the copy goes in front of it.
    return Shape{is(last, NS_P, "extLst") ? insert_before(last, std::move(copy))
                                          : append_child(tree, std::move(copy))};
}

}  // namespace quinzenas::presentation
