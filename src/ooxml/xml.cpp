/*
 * Wraps libxml2 for reading, querying and editing XML parts. parse_xml turns bytes into an owned
 * tree, refusing oversize input and any document type declaration. The lookup helpers walk only
 * the direct element children of a node, matched by namespace URI and local name. The editing
 * helpers take an owned XmlNode, link it into a tree (which then owns it) and reconcile its
 * namespace declarations. serialize dumps the tree as UTF-8; serialize_with_markup dumps it with a
 * temporary marker comment and swaps the marker's text for markup written by the caller.
 */
#include "ooxml/xml.hpp"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <stdexcept>

namespace quinzenas {

namespace {

struct ParserCtxtFree {
    void operator()(xmlParserCtxt* c) const { xmlFreeParserCtxt(c); }
};

struct XmlCharFree {
    void operator()(xmlChar* p) const { xmlFree(p); }
};

struct DomWrapFree {
    void operator()(xmlDOMWrapCtxt* c) const { xmlDOMWrapFreeCtxt(c); }
};

// Office parts never carry a document type declaration; one in a part is refused before any of
// its entities could be expanded.
void refuse_doctype(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
    auto* ctxt = static_cast<xmlParserCtxt*>(ctx);
    // parse_xml tests for a non-null _private after the read to tell this refusal from other
    // errors, so it relies on a new context starting with it null.
    ctxt->_private = ctxt;  // marks the refusal
    xmlStopParser(ctxt);
}

// libxml2's private flag of xmlDOMWrapReconcileNamespaces that drops redundant declarations.
constexpr int RECONCILE_REMOVE_REDUNDANT = 1;

// A tree costs tens of times the bytes of its markup; the parts we read whole (slides, layouts,
// relationships, workbook and styles) are kilobytes, so a part far beyond that is refused before
// it could take gigabytes.
constexpr size_t MAX_TREE_XML_BYTES = 16u << 20;

// Entity substitution is not requested, and network access is off. Errors are not printed;
// parse_xml takes the message from the context instead.
constexpr int PARSE_OPTIONS = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// Runs on the node just linked, so the declarations already in scope at its new place are the ones
// it compares against.
void reconcile(xmlNode* node) {
    std::unique_ptr<xmlDOMWrapCtxt, DomWrapFree> wrap(xmlDOMWrapNewCtxt());
    xmlDOMWrapReconcileNamespaces(wrap.get(), node, RECONCILE_REMOVE_REDUNDANT);
}

}  // namespace

XmlDoc parse_xml(std::string_view bytes, const std::string& what) {
    std::unique_ptr<xmlParserCtxt, ParserCtxtFree> ctxt(xmlNewParserCtxt());
    if (!ctxt) throw std::runtime_error("sem memoria para ler " + what);
    // Both callbacks are set before the read, so a declaration stops the parse before any entity
    // it defines is used.
    ctxt->sax->internalSubset = refuse_doctype;
    ctxt->sax->externalSubset = refuse_doctype;
    // The limit (16u << 20 = 16,777,216 bytes) also keeps the size within int for the cast below.
    if (bytes.size() > MAX_TREE_XML_BYTES) {
        throw std::runtime_error("XML grande demais para ler inteiro: " + what);
    }
    XmlDoc doc(xmlCtxtReadMemory(ctxt.get(), bytes.data(), static_cast<int>(bytes.size()), nullptr,
                                 nullptr, PARSE_OPTIONS));
    // Checked first, so a refused DOCTYPE gets its own message instead of the generic invalid-XML
    // one; doc is still owned and is freed as the exception leaves.
    if (ctxt->_private) throw std::runtime_error("XML com declaracao DOCTYPE recusado: " + what);
    // Input with no root element (for example empty bytes) may leave no recorded error, so
    // "documento vazio" is used as the detail.
    if (!doc || !ctxt->wellFormed || !xmlDocGetRootElement(doc.get())) {
        const xmlError* err = xmlCtxtGetLastError(ctxt.get());
        std::string detail = err && err->message ? err->message : "documento vazio";
        while (!detail.empty() && detail.back() == '\n') detail.pop_back();
        throw std::runtime_error("XML invalido em " + what + ": " + detail);
    }
    return doc;
}

std::string serialize(xmlDoc* doc) {
    xmlChar* buf = nullptr;
    int size = 0;
    // On failure buf stays null; it is owned before the check so that a partial buffer is still
    // freed.
    xmlDocDumpMemoryEnc(doc, &buf, &size, "UTF-8");
    std::unique_ptr<xmlChar, XmlCharFree> owned(buf);
    if (!buf) throw std::runtime_error("falha ao serializar XML");
    return std::string(reinterpret_cast<const char*>(buf), static_cast<size_t>(size));
}

std::string serialize_with_markup(xmlDoc* doc, xmlNode* parent, xmlNode* before,
                                  const std::function<void(std::string&)>& write_markup,
                                  std::string buffer) {
    // The marker must occur exactly once in the dump, which the check below enforces; a document
    // already holding this text is refused.
    static const std::string MARK = "quinzenas:marcacao-inserida:5f1c9e7a";
    XmlNode mark_node(xmlNewDocComment(doc, BAD_CAST MARK.c_str()));
    // When before is given, parent is not used.
    xmlNode* mark = before ? xmlAddPrevSibling(before, mark_node.release())
                           : xmlAddChild(parent, mark_node.release());
    xmlChar* buf = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(doc, &buf, &size, "UTF-8");
    std::unique_ptr<xmlChar, XmlCharFree> owned(buf);
    // Removed right after the dump and before any throw, so the caller's tree ends up as it was
    // even when the search below fails.
    remove_node(mark);
    if (!buf) throw std::runtime_error("falha ao serializar XML");
    const std::string_view text(reinterpret_cast<const char*>(buf), static_cast<size_t>(size));
    // libxml2 writes a comment as "<!--" + text + "-->" with no added spaces, so this is how the
    // mark appears in the dump.
    const std::string written_mark = "<!--" + MARK + "-->";
    const size_t at = text.find(written_mark);
    // The second search, starting past the first match, catches another copy of the mark text
    // elsewhere, which would leave the splice point unclear.
    if (at == std::string::npos || text.find(written_mark, at + 1) != std::string::npos) {
        throw std::runtime_error("marca de insercao ambigua no documento");
    }
    // assign replaces the old content but keeps the buffer's capacity, so passing back an earlier
    // result saves a reallocation. With a dump "<a><!--M--></a>" and at = 3, out becomes "<a>",
    // then the markup, then "</a>".
    std::string out = std::move(buffer);
    out.assign(text.substr(0, at));
    write_markup(out);
    out.append(text.substr(at + written_mark.size()));
    return out;
}

xmlNode* root(xmlDoc* doc) { return xmlDocGetRootElement(doc); }

// An element in no namespace never matches, even when ns is "".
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

// A null ns looks for an attribute without a namespace. The value is joined from the attribute's
// child nodes, so an attribute that is present but empty gives "" rather than nullopt.
std::optional<std::string> attr(const xmlNode* node, const char* name, const char* ns) {
    const xmlAttr* a = xmlHasNsProp(node, BAD_CAST name, BAD_CAST ns);
    if (!a) return std::nullopt;
    std::string value;
    for (const xmlNode* t = a->children; t; t = t->next) {
        if (t->content) value += reinterpret_cast<const char*>(t->content);
    }
    return value;
}

void set_attr(xmlNode* node, const char* name, const std::string& value) {
    // Sets an unqualified attribute, replacing one of the same name.
    xmlSetProp(node, BAD_CAST name, BAD_CAST value.c_str());
}

XmlNode parse_fragment_into(xmlDoc* doc, const std::string& text) {
    // The fragment goes through parse_xml, so the same size limit and DOCTYPE refusal apply. frag
    // is freed on return, which is why a deep copy (flag 1) is made into doc.
    XmlDoc frag = parse_xml(text, "fragmento de marcacao");
    xmlNode* copy = xmlDocCopyNode(root(frag.get()), doc, 1);
    if (!copy) throw std::runtime_error("falha ao copiar fragmento de marcacao");
    return XmlNode(copy);
}

xmlNode* append_child(xmlNode* parent, XmlNode child) {
    xmlNode* n = xmlAddChild(parent, child.release());
    reconcile(n);
    return n;
}

xmlNode* insert_before(xmlNode* sibling, XmlNode child) {
    xmlNode* n = xmlAddPrevSibling(sibling, child.release());
    reconcile(n);
    return n;
}

// Unlinked first, so the parent and siblings no longer point at the freed node.
void remove_node(xmlNode* node) {
    xmlUnlinkNode(node);
    xmlFreeNode(node);
}

std::string text_of(const xmlNode* node) {
    // Joins the text of all descendants; a null result gives "".
    std::unique_ptr<xmlChar, XmlCharFree> c(xmlNodeGetContent(node));
    return c ? reinterpret_cast<const char*>(c.get()) : "";
}

}  // namespace quinzenas
