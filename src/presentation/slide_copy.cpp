#include "presentation/slide_copy.hpp"

#include <libxml/tree.h>

#include <unordered_map>
#include <vector>

#include "presentation/shapes.hpp"

namespace quinzenas::presentation {

using namespace package;

namespace {

constexpr const char* NS_MC = "http://schemas.openxmlformats.org/markup-compatibility/2006";
constexpr const char* NS_DSP = "http://schemas.microsoft.com/office/drawing/2008/diagram";

using RidMap = std::unordered_map<std::string, std::string>;

// What a copy of a slide takes from its shape tree: the shapes and the mc:AlternateContent
// elements that hold shapes (ink, for one), in document order.
std::vector<xmlNode*> tree_content(xmlNode* tree) {
    std::vector<xmlNode*> out;
    for (xmlNode* c = tree ? tree->children : nullptr; c; c = c->next) {
        if (is(c, NS_MC, "AlternateContent") || is_shape(c)) out.push_back(c);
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

// Relates `copy`, a new slide, as a copy of `source` and returns the map from the source's
// relationship ids to the copy's.
RidMap relate_copy(Presentation& prs, const std::string& source, const std::string& copy,
                   const CopyPolicy& policy) {
    Package& pkg = prs.pkg;
    RidMap rid_map;
    PartMap<std::string> copies;  // source's parts -> the copy's
    const CopyRule below = [&](const Relationship& r, const std::string& type) {
        return policy(r, type) == Carry::own ? CopyAction::own : CopyAction::share;
    };
    const std::vector<Relationship> list = pkg.relationships(source).list;
    for (const Relationship& r : list) {
        // The copy has its own layout, given when it was made.
        if (!r.external && type_kind(r.type) == "slideLayout") continue;
        const Carry carry = r.external ? Carry::share : policy(r, pkg.content_type(r.target_part));
        if (carry == Carry::leave) continue;
        if (r.external) {
            rid_map[r.id] = pkg.add_external_relationship(copy, r.type, r.target);
        } else if (carry == Carry::share) {
            rid_map[r.id] = pkg.relate(copy, r.type, r.target_part);
        } else {
            const std::string target = pkg.copy_part_tree(r.target_part, below, copies);
            rid_map[r.id] = pkg.relate(copy, r.type, target);
        }
    }
    // A SmartArt data part names the relationship of its slide to the diagram's drawing part.
    for (const Relationship& r : list) {
        if (r.external || type_kind(r.type) != "diagramData") continue;
        const auto data = copies.find(r.target_part);
        if (data == copies.end()) continue;
        xmlNode* ext = find_descendant(root(pkg.edit_part(data->second)), NS_DSP, "dataModelExt");
        if (!ext) continue;
        const auto drawing = rid_map.find(attr(ext, "relId").value_or(""));
        if (drawing != rid_map.end()) set_attr(ext, "relId", drawing->second);
    }
    return rid_map;
}

}  // namespace

Slide copy_slide(Presentation& prs, const Slide& source, const CopyPolicy& policy) {
    const Slide copy = add_slide(prs, slide_layout(prs, source));
    xmlNode* tree = shape_tree(copy);
    for (xmlNode* shape : shapes(tree)) remove_node(shape);

    const RidMap rid_map = relate_copy(prs, source.part, copy.part, policy);
    const auto redirect = [&](xmlNode* clone) {
        rewrite_attrs(clone, NS_R,
                      [&](const std::string&, const std::string& id) -> std::optional<std::string> {
                          const auto it = rid_map.find(id);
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

}  // namespace quinzenas::presentation
