#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// libxml2's document and element types, known outside src/package by name only: the layers above
// hold them as handles and work on them through the functions below.
struct _xmlDoc;
struct _xmlNode;
typedef struct _xmlDoc xmlDoc;
typedef struct _xmlNode xmlNode;

namespace quinzenas::package {

// The namespace of relationship references (r:id, r:embed) in the parts of both formats.
inline constexpr const char* NS_R =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

struct XmlDocFree {
    void operator()(xmlDoc* d) const;
};
using XmlDoc = std::unique_ptr<xmlDoc, XmlDocFree>;

struct XmlNodeFree {
    void operator()(xmlNode* n) const;
};
using XmlNode = std::unique_ptr<xmlNode, XmlNodeFree>;

// Parses a document that came from outside or from our own markup: no network, no entity
// substitution, and a document type declaration is refused outright. `what` names the document
// in the error.
XmlDoc parse_xml(std::string_view bytes, const std::string& what);

// The document as UTF-8 bytes, with its XML declaration.
std::string serialize(xmlDoc* doc);
// The siblings from `first` up to `end` (excluded; nullptr: the last sibling) as the whole
// document's serialization writes them.
std::string serialize_nodes(xmlDoc* doc, xmlNode* first, xmlNode* end);

xmlNode* root(xmlDoc* doc);

// Element `node` is in namespace `ns` with local name `local`.
bool is(const xmlNode* node, const char* ns, const char* local);

// Direct element children of `parent` with the qualified name (ns, local).
std::vector<xmlNode*> children(xmlNode* parent, const char* ns, const char* local);
xmlNode* first_child(xmlNode* parent, const char* ns, const char* local);
// All direct element children.
std::vector<xmlNode*> element_children(xmlNode* parent);
xmlNode* last_element_child(xmlNode* parent);
// The first element (ns, local) among `node`, its following siblings and their descendants, in
// document order.
xmlNode* find_descendant(xmlNode* node, const char* ns, const char* local);

// A new element `local` in the parent's own namespace, appended as its last child.
xmlNode* add_child(xmlNode* parent, const char* local);
// The first child (ns, local) of `parent`, appended in the parent's own namespace when there is
// none.
xmlNode* ensure_child(xmlNode* parent, const char* ns, const char* local);

// An attribute without namespace (ns == nullptr) or in namespace `ns`.
std::optional<std::string> attr(const xmlNode* node, const char* name, const char* ns = nullptr);
void set_attr(xmlNode* node, const char* name, const std::string& value);
// An attribute in namespace `ns`, declared with `prefix` on the document's root element when no
// declaration of it is in scope.
void set_attr(xmlNode* node, const char* name, const char* ns, const char* prefix,
              const std::string& value);

// Replaces the content of an element with `text`, taken literally.
void set_text(xmlNode* node, const std::string& text);

// Parses a fragment of markup that declares its own namespaces and returns a copy of its root
// element owned by the document of `place`, not yet linked into the tree.
XmlNode parse_fragment_for(const xmlNode* place, const std::string& text);

// The document serialized and cut where markup is to go (elements that declare their own
// namespaces): as the last children of `parent`, or right before its child `before`. The text of
// the document with that markup is `head`, the markup, `tail`. The tree is unchanged; this spares
// parsing markup that is only written out.
struct TextAround {
    std::string head;
    std::string tail;
};
TextAround serialize_around(xmlDoc* doc, xmlNode* parent, xmlNode* before);

// Links `child` as the last child of `parent` / as its first child / right before `sibling`,
// dropping namespace declarations that the new place already has in scope.
xmlNode* append_child(xmlNode* parent, XmlNode child);
xmlNode* prepend_child(xmlNode* parent, XmlNode child);
xmlNode* insert_before(xmlNode* sibling, XmlNode child);

// A deep copy of `node` owned by `doc`, not yet linked into its tree.
XmlNode copy_node(const xmlNode* node, xmlDoc* doc);

// A deep copy of a whole document.
XmlDoc copy_document(xmlDoc* doc);

// Gives the memory of the trees freed so far back to the system, for a run that is done with a
// large tree: the C library keeps what is freed below a block still in use, where only later
// blocks of the same thread can take it.
void give_back_freed_trees();

// Makes `node` the last child of its parent.
void move_to_end(xmlNode* node);
// Moves `node` to just before `sibling`, a child of the same parent.
void move_before(xmlNode* node, xmlNode* sibling);

// Unlinks and frees `node`.
void remove_node(xmlNode* node);

std::string text_of(const xmlNode* node);

// Text with the five characters that markup reserves written as references, appended to `out`:
// for text built as markup around values that came from outside (names, texts).
void append_escaped(std::string& out, std::string_view text);

// An attribute's value written as libxml2's serializer writes it into a UTF-8 document, appended
// to `out`: for markup written as text that must have the bytes its tree would give.
void append_attribute_value(std::string& out, std::string_view text);

}  // namespace quinzenas::package
