#pragma once
#include <libxml/tree.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quinzenas {

inline constexpr const char* NS_A = "http://schemas.openxmlformats.org/drawingml/2006/main";
inline constexpr const char* NS_P = "http://schemas.openxmlformats.org/presentationml/2006/main";
inline constexpr const char* NS_R =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

struct XmlDocFree {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using XmlDoc = std::unique_ptr<xmlDoc, XmlDocFree>;

struct XmlNodeFree {
    void operator()(xmlNode* n) const { xmlFreeNode(n); }
};
using XmlNode = std::unique_ptr<xmlNode, XmlNodeFree>;

// Parses a document that came from outside or from our own markup: no network, no entity
// substitution, and a document type declaration is refused outright. `what` names the document
// in the error.
XmlDoc parse_xml(std::string_view bytes, const std::string& what);

// The document as UTF-8 bytes, with its XML declaration.
std::string serialize(xmlDoc* doc);

xmlNode* root(xmlDoc* doc);

// Element `node` is in namespace `ns` with local name `local`.
bool is(const xmlNode* node, const char* ns, const char* local);

// Direct element children of `parent` with the qualified name (ns, local).
std::vector<xmlNode*> children(xmlNode* parent, const char* ns, const char* local);
xmlNode* first_child(xmlNode* parent, const char* ns, const char* local);
// All direct element children.
std::vector<xmlNode*> element_children(xmlNode* parent);

// An attribute without namespace (ns == nullptr) or in namespace `ns`.
std::optional<std::string> attr(const xmlNode* node, const char* name, const char* ns = nullptr);
void set_attr(xmlNode* node, const char* name, const std::string& value);

// Parses a fragment of markup that declares its own namespaces and returns a copy of its root
// element owned by `doc`, not yet linked into the tree.
XmlNode parse_fragment_into(xmlDoc* doc, const std::string& text);

// The document serialized with the markup that `write_markup` appends (elements that declare
// their own namespaces) spliced in as the last children of `parent`, or right before its child
// `before`. The tree is unchanged; this spares parsing markup that is only written out. The text
// is written into `buffer`, whose content is dropped and whose room is used again.
std::string serialize_with_markup(xmlDoc* doc, xmlNode* parent, xmlNode* before,
                                  const std::function<void(std::string&)>& write_markup,
                                  std::string buffer = {});

// Links `child` as the last child of `parent` / right before `sibling`, dropping namespace
// declarations that the new place already has in scope.
xmlNode* append_child(xmlNode* parent, XmlNode child);
xmlNode* insert_before(xmlNode* sibling, XmlNode child);

// Unlinks and frees `node`.
void remove_node(xmlNode* node);

std::string text_of(const xmlNode* node);

}  // namespace quinzenas
