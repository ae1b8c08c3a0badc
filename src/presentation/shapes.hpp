#pragma once
#include <string>
#include <vector>

#include "presentation/presentation.hpp"

namespace quinzenas::presentation {

// The element names of the shapes of a shape tree or group, in the PresentationML namespace.
inline constexpr const char* SHAPE_KINDS[] = {"sp",    "grpSp", "graphicFrame",
                                              "cxnSp", "pic",   "contentPart"};

// The p:spTree of a slide.
xmlNode* shape_tree(const Slide& slide);

// Element `node` is a shape (one of SHAPE_KINDS).
bool is_shape(const xmlNode* node);

// The shape children of a shape tree or group.
std::vector<xmlNode*> shapes(xmlNode* tree);

// The name of a shape's p:cNvPr, "" when it has none.
std::string shape_name(xmlNode* shape);

// The highest shape id of a slide (any p:cNvPr of its shape tree, inside groups and
// mc:AlternateContent too), 0 when it has none.
long long highest_shape_id(const Slide& slide);

}  // namespace quinzenas::presentation
