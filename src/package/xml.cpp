/*
 * Wraps libxml2 for the package layer. It parses bytes into owned trees, with a size cap and
 * document type declarations refused, and serializes whole documents or runs of siblings through
 * an output buffer that appends to a string. It also finds, edits, copies, moves and removes
 * elements. A node handed to an insert call belongs to the tree once it is linked, and its
 * namespaces are then reconciled against those in scope at its new place. The escaping helpers
 * write the same references the serializer writes, so markup built as text matches what a tree
 * would give.
 */
#include "package/xml.hpp"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "package/limits.hpp"
#include "package/xml_parser.hpp"

namespace quinzenas::package {

namespace {

// Frees strings that libxml2 allocates, such as the result of xmlNodeGetContent in text_of.
struct XmlCharFree {
    void operator()(xmlChar* p) const { xmlFree(p); }
};

struct DomWrapFree {
    void operator()(xmlDOMWrapCtxt* c) const { xmlDOMWrapFreeCtxt(c); }
};

// libxml2's private flag of xmlDOMWrapReconcileNamespaces that drops redundant declarations.
constexpr int RECONCILE_REMOVE_REDUNDANT = 1;

// NONET forbids network access. NOERROR and NOWARNING keep libxml2 from printing, so errors are
// read back from the context instead. XML_PARSE_NOENT is absent, so entities are not substituted.
constexpr int PARSE_OPTIONS = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// Runs once a node is linked. It points the subtree's namespace references at declarations already
// in scope and drops the duplicate declarations. A failure throws with the node left linked.
void reconcile(xmlNode* node) {
    std::unique_ptr<xmlDOMWrapCtxt, DomWrapFree> wrap(xmlDOMWrapNewCtxt());
    if (!wrap || xmlDOMWrapReconcileNamespaces(wrap.get(), node, RECONCILE_REMOVE_REDUNDANT) != 0) {
        throw std::runtime_error("falha ao acertar os espacos de nomes de um elemento inserido");
    }
}

}  // namespace

void XmlDocFree::operator()(xmlDoc* d) const { xmlFreeDoc(d); }
void XmlNodeFree::operator()(xmlNode* n) const { xmlFreeNode(n); }

XmlDoc parse_xml(std::string_view bytes, const std::string& what) {
    ParserCtxt ctxt(xmlNewParserCtxt());
    if (!ctxt) throw std::runtime_error("sem memoria para ler " + what);
    // The SAX handlers are changed before reading starts, because they act only on the parse that
    // follows.
    refuse_doctype(*ctxt->sax);
    // A tree costs tens of times the bytes of its markup: a part far beyond what parts read whole
    // take is refused before it could take gigabytes.
    if (bytes.size() > MAX_WHOLE_PART_BYTES) {
        throw std::runtime_error("XML grande demais para ler inteiro: " + what);
    }
    // Read through a callback rather than as a block of memory, which the parser would first copy
    // whole.
    std::string_view rest = bytes;
    // Each call copies up to len bytes from the front of the remaining view and shrinks it. For
    // 10000 bytes read with len 4000 it returns 4000, 4000, 2000, then 0, which libxml2 takes as
    // the end of input. The lambda captures nothing so that it converts to a function pointer,
    // which is why its state comes through context.
    const xmlInputReadCallback read = [](void* context, char* buffer, int len) {
        std::string_view& left = *static_cast<std::string_view*>(context);
        const std::size_t n = std::min(left.size(), static_cast<std::size_t>(len));
        left.copy(buffer, n);
        left.remove_prefix(n);
        return static_cast<int>(n);
    };
    // No close callback is given, since `rest` lives on this stack. No URL or encoding is given
    // either, so the parser detects the encoding from the bytes.
    XmlDoc doc(xmlCtxtReadIO(ctxt.get(), read, nullptr, &rest, nullptr, nullptr, PARSE_OPTIONS));
    throw_if_doctype(*ctxt, what);
    // Bytes that parse to no root element fail here too, not only bytes that libxml2 rejects.
    if (!doc || !ctxt->wellFormed || !xmlDocGetRootElement(doc.get())) {
        throw std::runtime_error(
            malformed_xml_text(what, xmlCtxtGetLastError(ctxt.get()), "documento vazio"));
    }
    return doc;
}

namespace {

// Called by libxml2, which no exception may cross: a failure (memory run out) is its error value.
int append_to_string(void* context, const char* bytes, int len) noexcept {
    try {
        static_cast<std::string*>(context)->append(bytes, static_cast<std::size_t>(len));
        // Returning len tells libxml2 that every byte was taken. The -1 below marks the buffer in
        // error, which the callers see as a negative result from saving or closing.
        return len;
    } catch (...) {
        return -1;
    }
}

struct OutputClose {
    void operator()(xmlOutputBuffer* b) const { xmlOutputBufferClose(b); }
};
using Output = std::unique_ptr<xmlOutputBuffer, OutputClose>;

// An output buffer that appends what it is given to `out` as it goes, through the UTF-8 encoder
// that libxml2's own dump to memory takes, so that the bytes are the same without holding the
// markup twice.
Output output_into(std::string& out) {
    // No close callback is given, because the string belongs to the caller.
    Output buf(xmlOutputBufferCreateIO(append_to_string, nullptr, &out,
                                       xmlFindCharEncodingHandler("UTF-8")));
    if (!buf) throw std::runtime_error("sem memoria para serializar XML");
    return buf;
}

// The buffer is released before it is closed, so Output's deleter never closes it a second time.
// Closing flushes the last bytes into the string, so the string is complete only after this
// returns.
void close_output(Output buf) {
    if (xmlOutputBufferClose(buf.release()) < 0) {
        throw std::runtime_error("falha ao serializar XML");
    }
}

}  // namespace

std::string serialize(xmlDoc* doc) {
    std::string out;
    // Closes the buffer itself.
    if (xmlSaveFormatFileTo(output_into(out).release(), doc, "UTF-8", 0) < 0) {
        throw std::runtime_error("falha ao serializar XML");
    }
    return out;
}

std::string serialize_nodes(xmlDoc* doc, xmlNode* first, xmlNode* end) {
    std::string out;
    Output buf = output_into(out);
    // With end nullptr the loop runs to the last sibling. Each node is dumped at level 0 with no
    // formatting, like serialize, and any write error is reported only by close_output.
    for (xmlNode* n = first; n != end; n = n->next) {
        xmlNodeDumpOutput(buf.get(), doc, n, 0, 0, "UTF-8");
    }
    close_output(std::move(buf));
    return out;
}

TextAround serialize_around(xmlDoc* doc, xmlNode* parent, xmlNode* before) {
    static const std::string MARK = "quinzenas:marcacao-inserida:5f1c9e7a";
    // A comment holding the mark is linked where the markup is to go, so its place in the
    // serialized text is where head ends and tail begins.
    XmlNode mark_node(xmlNewDocComment(doc, BAD_CAST MARK.c_str()));
    xmlNode* mark = before ? xmlAddPrevSibling(before, mark_node.release())
                           : xmlAddChild(parent, mark_node.release());
    std::string text;
    try {
        text = serialize(doc);
    } catch (...) {
        remove_node(mark);
        throw;
    }
    remove_node(mark);
    const std::string written_mark = "<!--" + MARK + "-->";
    const size_t at = text.find(written_mark);
    // The second search starts one byte past the first match, so any other copy of the mark,
    // including one the document already held, is refused as ambiguous.
    if (at == std::string::npos || text.find(written_mark, at + 1) != std::string::npos) {
        throw std::runtime_error("marca de insercao ambigua no documento");
    }
    // Tail is the text after the mark, and head is the text before it, cut in place by resize.
    // With the mark right after `<a>`, head ends with `<a>` and tail begins with `</a>`.
    TextAround out{{}, text.substr(at + written_mark.size())};
    text.resize(at);
    out.head = std::move(text);
    return out;
}

xmlNode* root(xmlDoc* doc) { return xmlDocGetRootElement(doc); }

// Only an element with a namespace can match, so a text node, or an element with the right local
// name but no namespace, never does.
bool is(const xmlNode* node, const char* ns, const char* local) {
    return node && node->type == XML_ELEMENT_NODE && node->ns &&
           xmlStrEqual(node->name, BAD_CAST local) && xmlStrEqual(node->ns->href, BAD_CAST ns);
}

std::vector<xmlNode*> children(xmlNode* parent, const char* ns, const char* local) {
    std::vector<xmlNode*> out;
    for (xmlNode* c = parent ? parent->children : nullptr; c; c = c->next) {
        if (is(c, ns, local)) out.push_back(c);
    }
    return out;
}

xmlNode* first_child(xmlNode* parent, const char* ns, const char* local) {
    for (xmlNode* c = parent ? parent->children : nullptr; c; c = c->next) {
        if (is(c, ns, local)) return c;
    }
    return nullptr;
}

std::vector<xmlNode*> element_children(xmlNode* parent) {
    std::vector<xmlNode*> out;
    for (xmlNode* c = parent ? parent->children : nullptr; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE) out.push_back(c);
    }
    return out;
}

// The attribute's children can be several text nodes, so their texts are joined. A present but
// empty attribute gives an empty string, while an absent one gives nullopt.
std::optional<std::string> attr(const xmlNode* node, const char* name, const char* ns) {
    const xmlAttr* a = xmlHasNsProp(node, BAD_CAST name, BAD_CAST ns);
    if (!a) return std::nullopt;
    std::string value;
    for (const xmlNode* t = a->children; t; t = t->next) {
        if (t->content) value += reinterpret_cast<const char*>(t->content);
    }
    return value;
}

xmlNode* last_element_child(xmlNode* parent) { return xmlLastElementChild(parent); }

// Walks depth first: a node is tested before its children, and its whole subtree before its next
// sibling. Nodes that are not elements are skipped together with their content.
xmlNode* find_descendant(xmlNode* node, const char* ns, const char* local) {
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        if (is(node, ns, local)) return node;
        if (xmlNode* found = find_descendant(node->children, ns, local)) return found;
    }
    return nullptr;
}

xmlNode* add_child(xmlNode* parent, const char* local) {
    // The element takes the parent's namespace, which may be null, has no content and is appended
    // last.
    xmlNode* c = xmlNewChild(parent, parent->ns, BAD_CAST local, nullptr);
    if (!c) throw std::runtime_error(std::string("falha ao criar o elemento ") + local);
    return c;
}

xmlNode* ensure_child(xmlNode* parent, const char* ns, const char* local) {
    if (xmlNode* c = first_child(parent, ns, local)) return c;
    return add_child(parent, local);
}

void set_attr(xmlNode* node, const char* name, const std::string& value) {
    if (!xmlSetProp(node, BAD_CAST name, BAD_CAST value.c_str())) {
        throw std::runtime_error(std::string("falha ao gravar o atributo ") + name);
    }
}

void set_attr(xmlNode* node, const char* name, const char* ns, const char* prefix,
              const std::string& value) {
    // Declarations in scope are searched from `node` upward. A missing one is added on the root,
    // where it also serves later attributes, and `prefix` is used only in that case.
    xmlNs* decl = xmlSearchNsByHref(node->doc, node, BAD_CAST ns);
    if (!decl) decl = xmlNewNs(xmlDocGetRootElement(node->doc), BAD_CAST ns, BAD_CAST prefix);
    if (!decl || !xmlSetNsProp(node, decl, BAD_CAST name, BAD_CAST value.c_str())) {
        throw std::runtime_error(std::string("falha ao gravar o atributo ") + prefix + ":" + name);
    }
}

void set_text(xmlNode* node, const std::string& text) {
    // The content is cleared first and then added as plain text, so a string such as "&amp;" stays
    // five characters and is escaped when written.
    xmlNodeSetContent(node, nullptr);
    xmlNodeAddContent(node, BAD_CAST text.c_str());
}

XmlNode parse_fragment_for(const xmlNode* place, const std::string& text) {
    // The fragment is parsed as a document of its own, and its root is copied into place's
    // document. `frag` is freed on return, while the copy does not depend on it.
    XmlDoc frag = parse_xml(text, "fragmento de marcacao");
    return copy_node(root(frag.get()), place->doc);
}

XmlNode copy_node(const xmlNode* node, xmlDoc* doc) {
    // The flag 1 copies the attributes and all descendants. The copy has no parent, so the caller
    // owns it until it is linked.
    xmlNode* copy = xmlDocCopyNode(const_cast<xmlNode*>(node), doc, 1);
    if (!copy) throw std::runtime_error("falha ao copiar um elemento de marcacao");
    return XmlNode(copy);
}

XmlDoc copy_document(xmlDoc* doc) {
    XmlDoc copy(xmlCopyDoc(doc, 1));
    if (!copy) throw std::runtime_error("falha ao copiar um documento de marcacao");
    return copy;
}

void give_back_freed_trees() {
#if defined(__GLIBC__)
    // Returns free heap memory to the system, keeping no extra padding. On other C libraries this
    // function does nothing.
    malloc_trim(0);
#endif
}

xmlNode* append_child(xmlNode* parent, XmlNode child) {
    // The handle keeps ownership until xmlAddChild succeeds, so a failed link still frees the
    // child.
    xmlNode* n = xmlAddChild(parent, child.get());
    if (!n) throw std::runtime_error("falha ao inserir um elemento de marcacao");
    static_cast<void>(child.release());  // libxml2 has taken it
    // Reconciling needs the node already linked, because only then are the new place's
    // declarations in scope to match against.
    reconcile(n);
    return n;
}

xmlNode* prepend_child(xmlNode* parent, XmlNode child) {
    // When the parent has children, inserting before the first one prepends. An empty parent takes
    // the child through append_child.
    return parent->children ? insert_before(parent->children, std::move(child))
                            : append_child(parent, std::move(child));
}

xmlNode* insert_before(xmlNode* sibling, XmlNode child) {
    xmlNode* n = xmlAddPrevSibling(sibling, child.get());
    if (!n) throw std::runtime_error("falha ao inserir um elemento de marcacao");
    static_cast<void>(child.release());  // libxml2 has taken it
    reconcile(n);
    return n;
}

void move_to_end(xmlNode* node) {
    // The parent is read before unlinking, because xmlUnlinkNode clears node->parent.
    xmlNode* parent = node->parent;
    xmlUnlinkNode(node);
    xmlAddChild(parent, node);
}

void move_before(xmlNode* node, xmlNode* sibling) {
    // Unlinking a node to place it before itself would leave it detached, so that case returns
    // early.
    if (node == sibling) return;
    xmlUnlinkNode(node);
    xmlAddPrevSibling(sibling, node);
}

void remove_node(xmlNode* node) {
    // The node is unlinked first, so its parent and siblings stop pointing at it. Its whole
    // subtree is freed with it.
    xmlUnlinkNode(node);
    xmlFreeNode(node);
}

std::string text_of(const xmlNode* node) {
    // xmlNodeGetContent joins the text of all descendants. A null result gives an empty string.
    std::unique_ptr<xmlChar, XmlCharFree> c(xmlNodeGetContent(node));
    return c ? reinterpret_cast<const char*>(c.get()) : "";
}

namespace {

// A character and the reference written in its place.
struct Reference {
    char c;
    const char* written;
};

// A character missing from a list is copied unchanged, so the bytes of multi-byte UTF-8 characters
// pass through as they are.
constexpr Reference TEXT_REFERENCES[] = {
    {'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}, {'\'', "&apos;"}};
// What libxml2's serializer writes as references in an attribute's value.
constexpr Reference ATTRIBUTE_REFERENCES[] = {{'\n', "&#10;"}, {'\r', "&#13;"}, {'\t', "&#9;"},
                                              {'"', "&quot;"}, {'<', "&lt;"},   {'>', "&gt;"},
                                              {'&', "&amp;"}};

template <std::size_t N>
void append_with(std::string& out, std::string_view text, const Reference (&references)[N]) {
    // Each character is looked up in the list, so "a&b" becomes "a&amp;b".
    for (const char c : text) {
        const Reference* r = std::find_if(std::begin(references), std::end(references),
                                          [c](const Reference& x) { return x.c == c; });
        if (r == std::end(references)) {
            out += c;
        } else {
            out += r->written;
        }
    }
}

}  // namespace

// All five reserved characters are replaced, so "'" becomes "&apos;".
void append_escaped(std::string& out, std::string_view text) {
    append_with(out, text, TEXT_REFERENCES);
}

// Newline, carriage return and tab are written as character references so that a parser reading
// the value back does not turn them into spaces. The apostrophe is left as it is.
void append_attribute_value(std::string& out, std::string_view text) {
    append_with(out, text, ATTRIBUTE_REFERENCES);
}

}  // namespace quinzenas::package
