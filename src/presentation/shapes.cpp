#include "presentation/shapes.hpp"

#include <libxml/tree.h>

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace quinzenas::presentation {

using namespace package;

xmlNode* shape_tree(const Slide& slide) {
    xmlNode* tree = first_child(first_child(root(slide.doc), NS_P, "cSld"), NS_P, "spTree");
    if (!tree) throw std::runtime_error("slide sem arvore de formas: " + slide.part.str());
    return tree;
}

bool is_shape(const xmlNode* node) {
    return std::any_of(std::begin(SHAPE_KINDS), std::end(SHAPE_KINDS),
                       [&](const char* kind) { return is(node, NS_P, kind); });
}

std::vector<xmlNode*> shapes(xmlNode* tree) {
    std::vector<xmlNode*> out;
    for (xmlNode* c = tree ? tree->children : nullptr; c; c = c->next) {
        if (is_shape(c)) out.push_back(c);
    }
    return out;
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

long long highest_shape_id(const Slide& slide) {
    long long highest = 0;
    const auto walk = [&](const auto& self, xmlNode* n) -> void {
        for (; n; n = n->next) {
            if (n->type != XML_ELEMENT_NODE) continue;
            if (xmlStrEqual(n->name, BAD_CAST "cNvPr")) {
                const std::string id = attr(n, "id").value_or("");
                std::uint32_t value = 0;
                const char* end = id.data() + id.size();
                if (!id.empty() && std::from_chars(id.data(), end, value).ptr == end) {
                    highest = std::max<long long>(highest, value);
                }
            }
            self(self, n->children);
        }
    };
    walk(walk, shape_tree(slide)->children);
    return highest;
}

}  // namespace quinzenas::presentation
