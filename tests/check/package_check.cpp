#include "check/package_check.hpp"

#include <gtest/gtest.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string_view>

#include "package/package.hpp"
#include "package/part_name.hpp"
#include "package/xml.hpp"
#include "package/zip.hpp"
#include "presentation/presentation.hpp"

namespace quinzenas::test {

using namespace quinzenas::package;
using namespace quinzenas::presentation;

namespace {

namespace fs = std::filesystem;

using Problems = std::vector<std::string>;

constexpr const char* CONTENT_TYPES_PART = "[Content_Types].xml";
constexpr const char* NS_CT = "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr const char* NS_RELS = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char* NS_MC = "http://schemas.openxmlformats.org/markup-compatibility/2006";
constexpr std::string_view NS_XML = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view ECMA_NS_PREFIX = "http://schemas.openxmlformats.org/";
constexpr std::string_view MICROSOFT_NS_PREFIX = "http://schemas.microsoft.com/";
constexpr const char* NS_P14 = "http://schemas.microsoft.com/office/powerpoint/2010/main";
constexpr const char* NS_DSP = "http://schemas.microsoft.com/office/drawing/2008/diagram";
constexpr const char* NS_EXTENDED_PROPS =
    "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties";
constexpr const char* REL_EXTENDED_PROPS =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties";
// The checker spells the words it checks on its own, apart from the program's table, so that a
// wrong word there shows here.
constexpr const char* REL_OFFICE_DOCUMENT =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
constexpr const char* REL_SLIDE =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/slide";
constexpr const char* REL_NOTES_SLIDE =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/notesSlide";
constexpr const char* PRESENTATION_MAIN_TYPE =
    "application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml";
constexpr const char* SLIDE_TYPE =
    "application/vnd.openxmlformats-officedocument.presentationml.slide+xml";
constexpr const char* NS_CHART = "http://schemas.openxmlformats.org/drawingml/2006/chart";
constexpr const char* CHART_TYPE =
    "application/vnd.openxmlformats-officedocument.drawingml.chart+xml";
// An embedded workbook, and the parts of a workbook that the checks validate.
constexpr const char* WORKBOOK_PACKAGE_TYPE =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
constexpr const char* WORKSHEET_TYPE =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";

// Relationship types (their last segment) whose target belongs to the one slide that relates
// it: charts, the SmartArt parts, embedded objects and packages, VML drawings, tags, comments
// (legacy and threaded), notes, content parts (ink) and controls.
const std::set<std::string> SLIDE_PRIVATE_TYPES = {
    "chart",         "diagramData",    "diagramLayout", "diagramQuickStyle",
    "diagramColors", "diagramDrawing", "oleObject",     "package",
    "vmlDrawing",    "tags",           "comments",      "notesSlide",
    "customXml",     "control"};
// Relationship types whose targets any number of parts may share: media and the parts of the
// presentation as a whole. Every other relationship of a slide's private part leads to a part
// private to that slide as well (a chart's workbook, style, colours, theme override, drawing).
const std::set<std::string> SHARED_TYPES = {"image",       "audio",       "video", "media",
                                            "hdphoto",     "hyperlink",   "slide", "slideLayout",
                                            "slideMaster", "notesMaster", "theme", "font"};

constexpr const char* PML_XSD = "pml.xsd";
constexpr const char* CHART_XSD = "dml-chart.xsd";
constexpr const char* SML_XSD = "sml.xsd";
constexpr const char* CONTENT_TYPES_XSD = "opc-contentTypes.xsd";
constexpr const char* RELATIONSHIPS_XSD = "opc-relationships.xsd";

constexpr long long MIN_SLIDE_ID = 256;
constexpr long long MAX_SLIDE_ID = 2147483647;
constexpr unsigned long long MAX_SHAPE_ID = 4294967295;

// A part with a broken structure tends to repeat one fault; the first few say enough.
constexpr std::size_t MAX_SCHEMA_ERRORS_PER_PART = 10;
// Some messages quote a whole pattern of the schema; its start names the fault.
constexpr std::size_t MAX_MESSAGE_CHARS = 400;

// ------------------------------------------------------------------------------------------
// Small helpers

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool ends_with_ci(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && lower(s.substr(s.size() - tail.size())) == tail;
}

std::string_view href_of(const xmlNs* ns) {
    return ns && ns->href ? std::string_view(reinterpret_cast<const char*>(ns->href))
                          : std::string_view();
}

std::string_view local_name(const xmlNode* n) { return reinterpret_cast<const char*>(n->name); }

std::string extension_of(const std::string& name) {
    const size_t slash = name.rfind('/');
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return lower(name.substr(dot + 1));
}

struct XmlCharFree {
    void operator()(xmlChar* p) const { xmlFree(p); }
};

// ------------------------------------------------------------------------------------------
// Schemas: compiled once per process, kept for its whole life.

struct SchemaFree {
    void operator()(xmlSchema* s) const { xmlSchemaFree(s); }
};
struct SchemaParserCtxtFree {
    void operator()(xmlSchemaParserCtxt* c) const { xmlSchemaFreeParserCtxt(c); }
};
struct SchemaValidCtxtFree {
    void operator()(xmlSchemaValidCtxt* c) const { xmlSchemaFreeValidCtxt(c); }
};

struct CompiledSchema {
    std::unique_ptr<xmlSchema, SchemaFree> schema;
    std::string error;  // why it did not compile
};

// One libxml2 error as text: where in the document (when it names a node) and what.
std::string error_text(const xmlError* e) {
    std::string msg = e->message ? e->message : "erro sem mensagem";
    while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
    if (msg.size() > MAX_MESSAGE_CHARS) msg = msg.substr(0, MAX_MESSAGE_CHARS) + "...";
    if (e->node) {
        std::unique_ptr<xmlChar, XmlCharFree> path(xmlGetNodePath(static_cast<xmlNode*>(e->node)));
        if (path) msg = reinterpret_cast<const char*>(path.get()) + (": " + msg);
    } else if (e->line > 0) {
        msg = "linha " + std::to_string(e->line) + ": " + msg;
    }
    return msg;
}

// Collects libxml2's errors into the std::vector<std::string> given as user data. Generic in its
// error parameter, which libxml2 made const in later versions.
constexpr auto COLLECT_ERRORS = [](void* user, auto* error) {
    if (error) static_cast<std::vector<std::string>*>(user)->push_back(error_text(error));
};

const CompiledSchema& compiled_schema(const std::string& xsd_path) {
    static std::map<std::string, CompiledSchema> cache;
    if (auto it = cache.find(xsd_path); it != cache.end()) return it->second;
    CompiledSchema compiled;
    std::vector<std::string> errors;
    std::unique_ptr<xmlSchemaParserCtxt, SchemaParserCtxtFree> ctxt(
        xmlSchemaNewParserCtxt(xsd_path.c_str()));
    if (ctxt) {
        xmlSchemaSetParserStructuredErrors(ctxt.get(), COLLECT_ERRORS, &errors);
        compiled.schema.reset(xmlSchemaParse(ctxt.get()));
    }
    if (!compiled.schema) {
        compiled.error = errors.empty() ? std::string("nao compilou") : errors.front();
    }
    return cache.emplace(xsd_path, std::move(compiled)).first->second;
}

// Where the schemas are, or nullopt when validation is skipped. A missing folder is noted once
// on stderr; under CI it is a problem of every check instead.
std::optional<fs::path> schema_folder(const std::string& dir, Problems& out) {
    if (fs::is_directory(dir)) return fs::path(dir);
    if (std::getenv("CI")) {
        out.push_back("schemas not found at " + dir +
                      "; CI is set, so schema validation may not be skipped");
        return std::nullopt;
    }
    static std::set<std::string> noted;
    if (noted.insert(dir).second) {
        std::cerr << "schemas not found at " << dir << ", schema validation skipped\n";
    }
    return std::nullopt;
}

void validate(xmlDoc* doc, const std::optional<fs::path>& folder, const char* xsd,
              const std::string& part, Problems& out) {
    if (!folder) return;
    const CompiledSchema& compiled = compiled_schema((*folder / xsd).string());
    if (!compiled.schema) {
        out.push_back(part + ": schema " + xsd + " nao compilou: " + compiled.error);
        return;
    }
    std::unique_ptr<xmlSchemaValidCtxt, SchemaValidCtxtFree> ctxt(
        xmlSchemaNewValidCtxt(compiled.schema.get()));
    if (!ctxt) throw std::runtime_error("sem memoria para validar " + part);
    std::vector<std::string> errors;
    xmlSchemaSetValidStructuredErrors(ctxt.get(), COLLECT_ERRORS, &errors);
    const int result = xmlSchemaValidateDoc(ctxt.get(), doc);
    if (result == 0) return;
    if (errors.empty()) {
        errors.push_back(result < 0 ? "erro interno do validador" : "invalido sem mensagem");
    }
    const std::size_t shown = std::min(errors.size(), MAX_SCHEMA_ERRORS_PER_PART);
    for (std::size_t i = 0; i < shown; ++i) out.push_back(part + " (" + xsd + "): " + errors[i]);
    if (errors.size() > shown) {
        out.push_back(part + " (" + xsd + "): ... e mais " + std::to_string(errors.size() - shown) +
                      " erros de schema");
    }
}

// ------------------------------------------------------------------------------------------
// Markup-compatibility pre-pass

bool is_foreign_attribute(const xmlAttr* a) {
    const std::string_view href = href_of(a->ns);
    if (href.empty()) return false;
    if (href == NS_MC) return true;
    return href.substr(0, ECMA_NS_PREFIX.size()) != ECMA_NS_PREFIX && href != NS_XML;
}

bool is_microsoft_element(const xmlNode* n) {
    const std::string_view href = href_of(n->ns);
    return href.substr(0, MICROSOFT_NS_PREFIX.size()) == MICROSOFT_NS_PREFIX;
}

// Declares again, on a node moved out of an mc:AlternateContent, the namespaces it took from
// there, so that it does not point into the element about to be freed.
void reconcile_namespaces(xmlNode* node) {
    struct DomWrapFree {
        void operator()(xmlDOMWrapCtxt* c) const { xmlDOMWrapFreeCtxt(c); }
    };
    std::unique_ptr<xmlDOMWrapCtxt, DomWrapFree> wrap(xmlDOMWrapNewCtxt());
    if (!wrap || xmlDOMWrapReconcileNamespaces(wrap.get(), node, 0) != 0) {
        throw std::runtime_error("falha ao reconciliar namespaces");
    }
}

// Puts the elements of the mc:Fallback of `alt` in its place and frees it. Returns the first
// element put in its place, or the node that followed `alt` when there was none.
xmlNode* unwrap_fallback(xmlNode* alt) {
    xmlNode* first = nullptr;
    if (xmlNode* fallback = first_child(alt, NS_MC, "Fallback")) {
        while (xmlNode* moved = fallback->children) {
            xmlUnlinkNode(moved);
            if (moved->type != XML_ELEMENT_NODE) {  // white space, comments
                xmlFreeNode(moved);
                continue;
            }
            xmlAddPrevSibling(alt, moved);
            reconcile_namespaces(moved);
            if (!first) first = moved;
        }
    }
    xmlNode* next = alt->next;
    remove_node(alt);
    return first ? first : next;
}

void strip_element(xmlNode* el, bool in_ext) {
    for (xmlAttr* a = el->properties; a;) {
        xmlAttr* next = a->next;
        if (is_foreign_attribute(a)) xmlRemoveProp(a);
        a = next;
    }
    const bool children_in_ext =
        in_ext || (local_name(el) == "ext" && el->parent && el->parent->type == XML_ELEMENT_NODE &&
                   local_name(el->parent) == "extLst");
    for (xmlNode* c = el->children; c;) {
        if (c->type != XML_ELEMENT_NODE) {
            c = c->next;
        } else if (is(c, NS_MC, "AlternateContent")) {
            c = unwrap_fallback(c);  // the moved elements are visited next
        } else if (!children_in_ext && is_microsoft_element(c)) {
            xmlNode* next = c->next;
            remove_node(c);
            c = next;
        } else {
            strip_element(c, children_in_ext);
            c = c->next;
        }
    }
}

// Desktop presentation programs write a chart's extension list (c:chart/c:extLst) before
// c:showDLblsOverMax, where the schema wants it last; it is moved there before validation, as
// every reader takes it.
void put_chart_extensions_last(xmlDoc* doc) {
    xmlNode* chart = first_child(root(doc), NS_CHART, "chart");
    xmlNode* ext = first_child(chart, NS_CHART, "extLst");
    if (ext && ext != last_element_child(chart)) move_to_end(ext);
}

// ------------------------------------------------------------------------------------------
// The package as the checks see it

struct Rel {
    std::string id;
    std::string type;
    bool external = false;
    std::string target_part;  // canonical part name, when internal
};

struct View {
    ZipReader zip;
    std::map<std::string, std::uint64_t> parts;       // every entry but folders, by name
    std::map<std::string, std::string> name_of;       // canonical part name -> part name
    std::map<std::string, std::string> ct_defaults;   // lower-case extension -> content type
    std::map<std::string, std::string> ct_overrides;  // canonical part name -> content type
    std::map<std::string, std::vector<Rel>> rels;     // by source part ("" = the package)
};

// The part a resolved name designates (part names compare in their canonical form: without
// regard to ASCII case, percent-encoded octets decoded), or "".
std::string find_part(const View& v, const std::string& name) {
    auto it = v.name_of.find(PartName(name).canonical());
    return it == v.name_of.end() ? "" : it->second;
}

std::optional<std::string> content_type_of(const View& v, const std::string& part) {
    if (auto o = v.ct_overrides.find(PartName(part).canonical()); o != v.ct_overrides.end()) {
        return o->second;
    }
    if (auto d = v.ct_defaults.find(extension_of(part)); d != v.ct_defaults.end()) {
        return d->second;
    }
    return std::nullopt;
}

bool is_rels_part(const std::string& name) { return ends_with_ci(name, ".rels"); }

bool is_xml_type(const std::string& type) {
    return type == "application/xml" || type == "text/xml" || ends_with_ci(type, "+xml");
}

// The source part of a relationships part: "a/_rels/b.xml.rels" -> "a/b.xml"; "_rels/.rels" -> "".
std::optional<std::string> source_of(const std::string& rels_part) {
    const size_t slash = rels_part.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : rels_part.substr(0, slash);
    const std::string file = slash == std::string::npos ? rels_part : rels_part.substr(slash + 1);
    if (!(folder == "_rels" || ends_with_ci(folder, "/_rels")) || file.size() < 5) {
        return std::nullopt;
    }
    const std::string base = folder.substr(0, folder.size() - 5);  // keeps its "/"
    return base + file.substr(0, file.size() - 5);
}

XmlDoc parse_part(const View& v, const std::string& part, Problems& out) {
    try {
        return parse_xml(read_entry(v.zip, v.parts.at(part)), part);
    } catch (const std::runtime_error& e) {
        out.push_back(part + ": " + e.what());
        return nullptr;
    }
}

void check_content_types(View& v, const std::optional<fs::path>& schemas, Problems& out) {
    if (!v.parts.count(CONTENT_TYPES_PART)) {
        out.push_back(std::string(CONTENT_TYPES_PART) + ": ausente");
        return;
    }
    XmlDoc doc = parse_part(v, CONTENT_TYPES_PART, out);
    if (!doc) return;
    validate(doc.get(), schemas, CONTENT_TYPES_XSD, CONTENT_TYPES_PART, out);
    const std::string where = std::string(CONTENT_TYPES_PART) + ": ";
    for (xmlNode* d : children(root(doc.get()), NS_CT, "Default")) {
        const std::string ext = attr(d, "Extension").value_or("");
        if (!v.ct_defaults.emplace(lower(ext), attr(d, "ContentType").value_or("")).second) {
            out.push_back(where + "Default repetido para a extensao " + ext);
        }
    }
    for (xmlNode* o : children(root(doc.get()), NS_CT, "Override")) {
        const std::string name = attr(o, "PartName").value_or("");
        const std::string part = PartName().resolve(name).str();
        if (!v.ct_overrides.emplace(PartName(part).canonical(), attr(o, "ContentType").value_or(""))
                 .second) {
            out.push_back(where + "Override repetido para " + name);
        }
        if (find_part(v, part).empty())
            out.push_back(where + "Override para parte inexistente " + name);
    }
    for (const auto& [part, entry] : v.parts) {
        if (part != CONTENT_TYPES_PART && !content_type_of(v, part)) {
            out.push_back(part + ": sem tipo de conteudo");
        }
    }
}

void load_relationships(View& v, const std::optional<fs::path>& schemas, Problems& out) {
    for (const auto& [part, entry] : v.parts) {
        if (!is_rels_part(part)) continue;
        XmlDoc doc = parse_part(v, part, out);
        if (!doc) continue;
        validate(doc.get(), schemas, RELATIONSHIPS_XSD, part, out);
        const std::optional<std::string> source = source_of(part);
        if (!source) {
            out.push_back(part + ": relacoes fora de uma pasta _rels");
            continue;
        }
        const std::string source_part = find_part(v, *source);
        if (!source->empty() && source_part.empty()) {
            out.push_back(part + ": relacoes de uma parte inexistente " + *source);
        }
        std::vector<Rel>& list = v.rels[source_part.empty() ? *source : source_part];
        std::set<std::string> ids;
        for (xmlNode* r : children(root(doc.get()), NS_RELS, "Relationship")) {
            Rel rel;
            rel.id = attr(r, "Id").value_or("");
            rel.type = attr(r, "Type").value_or("");
            rel.external = attr(r, "TargetMode").value_or("") == "External";
            if (!ids.insert(rel.id).second) out.push_back(part + ": Id " + rel.id + " repetido");
            if (!rel.external) {
                const std::string target =
                    PartName(*source).resolve(attr(r, "Target").value_or("")).str();
                rel.target_part = find_part(v, target);
                if (rel.target_part.empty()) {
                    out.push_back(part + ": " + rel.id + " aponta para parte inexistente " +
                                  target);
                    rel.target_part = target;
                }
            }
            list.push_back(std::move(rel));
        }
    }
}

const Rel* rel_by_id(const View& v, const std::string& source, const std::string& id) {
    auto it = v.rels.find(source);
    if (it == v.rels.end()) return nullptr;
    for (const Rel& r : it->second) {
        if (r.id == id) return &r;
    }
    return nullptr;
}

std::vector<const Rel*> rels_of_type(const View& v, const std::string& source,
                                     const std::string& type) {
    std::vector<const Rel*> out;
    if (auto it = v.rels.find(source); it != v.rels.end()) {
        for (const Rel& r : it->second) {
            if (r.type == type && !r.external) out.push_back(&r);
        }
    }
    return out;
}

// Every attribute in the relationships namespace, in the subtree of `n`, names a relationship of
// `part`. Empty values are left alone: they mean "no target" (action buttons, for one).
void check_references(const View& v, const std::string& part, const xmlNode* n, Problems& out) {
    for (; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        for (const xmlAttr* a = n->properties; a; a = a->next) {
            if (href_of(a->ns) != NS_R) continue;
            const std::string name = reinterpret_cast<const char*>(a->name);
            const std::string value = attr(n, name.c_str(), NS_R).value_or("");
            if (!value.empty() && !rel_by_id(v, part, value)) {
                out.push_back(part + ": r:" + name + "=\"" + value + "\" sem relacao em " +
                              PartName(part).relationships_part().str());
            }
        }
        check_references(v, part, n->children, out);
    }
}

std::string id_key(const std::string& text) {
    unsigned long long n = 0;
    const char* end = text.data() + text.size();
    if (!text.empty() && std::from_chars(text.data(), end, n).ptr == end) return std::to_string(n);
    return text;
}

void check_slide_ids(const View& v, const std::string& part, xmlDoc* doc, Problems& out) {
    std::set<long long> seen_ids;
    std::set<std::string> seen_slides;
    for (xmlNode* e : children(first_child(root(doc), NS_P, "sldIdLst"), NS_P, "sldId")) {
        const std::string text = attr(e, "id").value_or("");
        long long id = 0;
        const char* end = text.data() + text.size();
        if (text.empty() || std::from_chars(text.data(), end, id).ptr != end) {
            out.push_back(part + ": id de slide invalido \"" + text + "\"");
        } else if (id < MIN_SLIDE_ID || id > MAX_SLIDE_ID) {
            out.push_back(part + ": id de slide " + text + " fora de 256..2147483647");
        } else if (!seen_ids.insert(id).second) {
            out.push_back(part + ": id de slide " + text + " repetido");
        }
        const Rel* rel = rel_by_id(v, part, attr(e, "id", NS_R).value_or(""));
        if (rel && !rel->external && !seen_slides.insert(rel->target_part).second) {
            out.push_back(part + ": slide " + rel->target_part + " listado mais de uma vez");
        }
    }
}

using IdCount = std::map<std::string, int>;

// The id of a shape's own p:cNvPr (in its nvSpPr, nvPicPr, ... or p14:nvContentPartPr).
std::optional<std::string> own_shape_id(const xmlNode* shape) {
    for (const xmlNode* nv = shape->children; nv; nv = nv->next) {
        if (nv->type != XML_ELEMENT_NODE) continue;
        if (local_name(nv).substr(0, 2) != "nv") return std::nullopt;
        for (const xmlNode* c = nv->children; c; c = c->next) {
            if (c->type == XML_ELEMENT_NODE && local_name(c) == "cNvPr") {
                return id_key(attr(c, "id").value_or(""));
            }
        }
        return std::nullopt;
    }
    return std::nullopt;
}

bool is_shape(const xmlNode* n) {
    for (const char* kind : {"sp", "grpSp", "graphicFrame", "cxnSp", "pic", "contentPart"}) {
        if (is(n, NS_P, kind)) return true;
    }
    return false;
}

// How often each shape id occurs among the children of a shape tree or group, as a reader sees
// them: the group's own id, each shape's, a group's children's; of an mc:AlternateContent, one
// branch, so an id counts as often as in the branch where it occurs most. Ids inside a shape's
// content (the picture of an embedded object's fallback) are not shape ids of the slide.
IdCount visible_shape_ids(const xmlNode* parent) {
    IdCount out;
    for (const xmlNode* c = parent->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        if (is(c, NS_MC, "AlternateContent")) {
            IdCount widest;
            for (const xmlNode* branch = c->children; branch; branch = branch->next) {
                if (branch->type != XML_ELEMENT_NODE) continue;
                for (const auto& [id, n] : visible_shape_ids(branch)) {
                    widest[id] = std::max(widest[id], n);
                }
            }
            for (const auto& [id, n] : widest) out[id] += n;
        } else if (is(c, NS_P, "nvGrpSpPr")) {
            if (const xmlNode* cnv = first_child(const_cast<xmlNode*>(c), NS_P, "cNvPr")) {
                ++out[id_key(attr(cnv, "id").value_or(""))];
            }
        } else if (is_shape(c)) {
            if (is(c, NS_P, "grpSp")) {
                for (const auto& [id, n] : visible_shape_ids(c)) out[id] += n;
            } else if (std::optional<std::string> id = own_shape_id(c)) {
                ++out[*id];
            }
        }
    }
    return out;
}

// Shape ids are unique within each slide, through groups and within each branch a reader may
// take of an mc:AlternateContent (the same shape in its Choice and its Fallback is one shape).
void check_shape_ids(const std::string& part, xmlDoc* doc, Problems& out) {
    const xmlNode* tree = first_child(first_child(root(doc), NS_P, "cSld"), NS_P, "spTree");
    if (!tree) return;
    for (const auto& [id, n] : visible_shape_ids(tree)) {
        unsigned long long value = 0;
        const char* end = id.data() + id.size();
        if (id.empty() || std::from_chars(id.data(), end, value).ptr != end ||
            value > MAX_SHAPE_ID) {
            out.push_back(part + ": id de forma " + id + " fora de 0..4294967295");
        }
        if (n > 1) {
            out.push_back(part + ": id de forma " + id + " repetido (" + std::to_string(n) +
                          " vezes)");
        }
    }
}

// Every shape id of a slide's shape tree (every p:cNvPr, through groups and both branches of
// an mc:AlternateContent).
void all_shape_ids(const xmlNode* n, std::set<std::string>& out) {
    for (; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        if (local_name(n) == "cNvPr") out.insert(id_key(attr(n, "id").value_or("")));
        all_shape_ids(n->children, out);
    }
}

// Elements of a slide's animations that name a shape by its id (spid).
constexpr const char* SHAPE_TARGETS[] = {"spTgt", "bldP", "bldDgm", "bldOleChart", "bldGraphic"};

void check_targets(const std::string& part, const xmlNode* n, const std::set<std::string>& ids,
                   Problems& out) {
    for (; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        for (const char* kind : SHAPE_TARGETS) {
            if (!is(n, NS_P, kind)) continue;
            const std::string spid = attr(n, "spid").value_or("");
            if (!ids.count(id_key(spid))) {
                out.push_back(part + ": p:" + kind + " spid=\"" + spid +
                              "\" nao nomeia uma forma do slide");
            }
        }
        check_targets(part, n->children, ids, out);
    }
}

// The animations of a slide (p:timing, bare or inside mc:AlternateContent: its effects, media
// nodes and build list) name shapes of that slide.
void check_timing_targets(const std::string& part, xmlDoc* doc, Problems& out) {
    xmlNode* top = root(doc);
    std::set<std::string> ids;
    all_shape_ids(first_child(first_child(top, NS_P, "cSld"), NS_P, "spTree"), ids);
    for (xmlNode* c : element_children(top)) {
        if (!is(c, NS_P, "cSld")) check_targets(part, c->children, ids, out);
    }
}

std::string type_suffix(const std::string& type) { return type.substr(type.rfind('/') + 1); }

std::string joined(const std::set<std::string>& names) {
    std::string out;
    for (const std::string& s : names) out += (out.empty() ? "" : ", ") + s;
    return out;
}

// A part that belongs to one slide (Chart, SmartArt part, embedded object, notes, ...) is
// reached from one slide only: directly, or through the parts private to that slide (the
// workbook of a chart, say). Media and presentation-wide parts may be shared.
void check_private_parts(const View& v, const std::set<std::string>& slides, Problems& out) {
    std::map<std::string, std::set<std::string>> owners;
    std::set<std::string> notes;
    for (const std::string& slide : slides) {
        std::set<std::string> seen;
        std::vector<std::string> todo;
        if (auto it = v.rels.find(slide); it != v.rels.end()) {
            for (const Rel& r : it->second) {
                if (r.external || !SLIDE_PRIVATE_TYPES.count(type_suffix(r.type))) continue;
                if (r.type == REL_NOTES_SLIDE) notes.insert(r.target_part);
                if (seen.insert(r.target_part).second) todo.push_back(r.target_part);
            }
        }
        while (!todo.empty()) {
            const std::string part = todo.back();
            todo.pop_back();
            owners[part].insert(slide);
            auto it = v.rels.find(part);
            if (it == v.rels.end()) continue;
            for (const Rel& r : it->second) {
                if (r.external || SHARED_TYPES.count(type_suffix(r.type))) continue;
                if (seen.insert(r.target_part).second) todo.push_back(r.target_part);
            }
        }
    }
    for (const auto& [part, list] : owners) {
        if (list.size() < 2) continue;
        out.push_back(part +
                      (notes.count(part) ? ": anotacoes de mais de um slide ("
                                         : ": parte de um slide so em mais de um slide (") +
                      joined(list) + ")");
    }
}

const xmlNode* find_descendant(const xmlNode* n, const char* ns, const char* local) {
    for (; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        if (is(n, ns, local)) return n;
        if (const xmlNode* found = find_descendant(n->children, ns, local)) return found;
    }
    return nullptr;
}

// A SmartArt data part names, in dsp:dataModelExt/@relId, the relationship of its slide to the
// diagram's drawing part; that id must be one of the slide's diagramDrawing relationships.
void check_diagram_drawing_ids(const View& v, const std::set<std::string>& slides, Problems& out) {
    for (const std::string& slide : slides) {
        auto it = v.rels.find(slide);
        if (it == v.rels.end()) continue;
        for (const Rel& r : it->second) {
            if (r.external || type_suffix(r.type) != "diagramData" ||
                !v.parts.count(r.target_part)) {
                continue;
            }
            Problems ignored;  // a part that does not parse is reported with the others
            XmlDoc data = parse_part(v, r.target_part, ignored);
            const xmlNode* ext =
                data ? find_descendant(root(data.get()), NS_DSP, "dataModelExt") : nullptr;
            if (!ext) continue;
            const std::string rel_id = attr(ext, "relId").value_or("");
            const Rel* drawing = rel_by_id(v, slide, rel_id);
            if (!drawing || drawing->external || type_suffix(drawing->type) != "diagramDrawing") {
                out.push_back(r.target_part + ": dsp:dataModelExt relId=\"" + rel_id +
                              "\" nao e uma relacao de " + slide + " com um desenho de diagrama");
            }
        }
    }
}

// The section list (p14:sectionLst) holds every slide of p:sldIdLst once, in the same order.
void check_sections(const std::string& part, xmlDoc* doc, Problems& out) {
    const xmlNode* list = find_descendant(root(doc), NS_P14, "sectionLst");
    if (!list) return;
    std::vector<std::string> slides;
    for (xmlNode* e : children(first_child(root(doc), NS_P, "sldIdLst"), NS_P, "sldId")) {
        slides.push_back(id_key(attr(e, "id").value_or("")));
    }
    const std::set<std::string> listed(slides.begin(), slides.end());
    std::vector<std::string> in_sections;
    std::set<std::string> seen;
    for (xmlNode* section : children(const_cast<xmlNode*>(list), NS_P14, "section")) {
        const std::string name = attr(section, "name").value_or("");
        for (xmlNode* e : children(first_child(section, NS_P14, "sldIdLst"), NS_P14, "sldId")) {
            const std::string id = id_key(attr(e, "id").value_or(""));
            if (!listed.count(id)) {
                out.push_back(part + ": a secao \"" + name + "\" nomeia o slide " + id +
                              ", que nao esta em p:sldIdLst");
            } else if (!seen.insert(id).second) {
                out.push_back(part + ": slide " + id + " em mais de uma secao");
            } else {
                in_sections.push_back(id);
            }
        }
    }
    std::vector<std::string> expected;
    for (const std::string& id : slides) {
        if (seen.count(id)) {
            expected.push_back(id);
        } else {
            out.push_back(part + ": slide " + id + " fora das secoes");
        }
    }
    if (in_sections != expected) {
        out.push_back(part + ": as secoes listam os slides em outra ordem que p:sldIdLst");
    }
}

// The content type that the target of a relationship of this kind must have (a prefix, for
// "image/"); kinds left out are not checked.
const std::map<std::string, std::string> TARGET_TYPE_OF_KIND = {
    {"slide", SLIDE_TYPE},
    {"slideLayout", "application/vnd.openxmlformats-officedocument.presentationml.slideLayout+xml"},
    {"slideMaster", "application/vnd.openxmlformats-officedocument.presentationml.slideMaster+xml"},
    {"notesSlide", "application/vnd.openxmlformats-officedocument.presentationml.notesSlide+xml"},
    {"notesMaster", "application/vnd.openxmlformats-officedocument.presentationml.notesMaster+xml"},
    {"theme", "application/vnd.openxmlformats-officedocument.theme+xml"},
    {"tags", "application/vnd.openxmlformats-officedocument.presentationml.tags+xml"},
    {"chart", "application/vnd.openxmlformats-officedocument.drawingml.chart+xml"},
    {"diagramData", "application/vnd.openxmlformats-officedocument.drawingml.diagramData+xml"},
    {"diagramLayout", "application/vnd.openxmlformats-officedocument.drawingml.diagramLayout+xml"},
    {"diagramQuickStyle",
     "application/vnd.openxmlformats-officedocument.drawingml.diagramStyle+xml"},
    {"diagramColors", "application/vnd.openxmlformats-officedocument.drawingml.diagramColors+xml"},
    {"diagramDrawing", "application/vnd.ms-office.drawingml.diagramDrawing+xml"},
    {"image", "image/"},
};

// Each internal relationship's target has the content type its kind calls for, and a slide has
// one slide layout.
void check_relationship_targets(const View& v, const std::set<std::string>& slides, Problems& out) {
    for (const auto& [source, list] : v.rels) {
        int layouts = 0;
        for (const Rel& r : list) {
            if (r.external) continue;
            const std::string kind = type_suffix(r.type);
            layouts += kind == "slideLayout";
            const auto expected = TARGET_TYPE_OF_KIND.find(kind);
            const std::optional<std::string> type = content_type_of(v, r.target_part);
            if (expected == TARGET_TYPE_OF_KIND.end() || !type || !v.parts.count(r.target_part)) {
                continue;
            }
            if (expected->first == "image" ? !type->starts_with(expected->second)
                                           : *type != expected->second) {
                out.push_back(source + ": " + r.id + " (" + kind + ") aponta para " +
                              r.target_part + ", do tipo " + *type);
            }
        }
        if (slides.count(source) && layouts > 1) {
            out.push_back(source + ": " + std::to_string(layouts) + " layouts de slide");
        }
    }
}

// What a .pptx is: its main part typed as a presentation (not a template, a slide show or a
// macro-enabled one), and no VBA project, nor a content type or relationship of one.
void check_pptx_kind(const View& v, const std::string& main_part, Problems& out) {
    if (!main_part.empty()) {
        const std::string type = content_type_of(v, main_part).value_or("");
        if (type != PRESENTATION_MAIN_TYPE) {
            out.push_back(main_part + ": tipo de conteudo " + type +
                          ", mas a parte principal de um .pptx e " + PRESENTATION_MAIN_TYPE);
        }
    }
    const auto is_vba = [](const std::string& type) {
        return type.find("vbaProject") != std::string::npos ||
               type.find("vbaData") != std::string::npos;
    };
    for (const auto& [ext, type] : v.ct_defaults) {
        if (is_vba(type)) out.push_back(std::string(CONTENT_TYPES_PART) + ": Default VBA " + type);
    }
    for (const auto& [part, entry] : v.parts) {
        if (is_vba(content_type_of(v, part).value_or(""))) {
            out.push_back(part + ": projeto VBA num .pptx");
        }
    }
    for (const auto& [source, list] : v.rels) {
        for (const Rel& r : list) {
            if (is_vba(r.type)) out.push_back(source + ": " + r.id + " relaciona um projeto VBA");
        }
    }
}

// docProps/app.xml, when it gives the number of slides, gives the right one.
void check_slide_count(const View& v, const std::string& main_part, Problems& out) {
    auto props = rels_of_type(v, "", REL_EXTENDED_PROPS);
    if (props.empty() || !v.parts.count(props.front()->target_part) || main_part.empty() ||
        !v.parts.count(main_part)) {
        return;
    }
    Problems ignored;
    XmlDoc app = parse_part(v, props.front()->target_part, ignored);
    XmlDoc pres = parse_part(v, main_part, ignored);
    if (!app || !pres) return;
    const xmlNode* count = first_child(root(app.get()), NS_EXTENDED_PROPS, "Slides");
    if (!count) return;
    const std::size_t slides =
        children(first_child(root(pres.get()), NS_P, "sldIdLst"), NS_P, "sldId").size();
    if (text_of(count) != std::to_string(slides)) {
        out.push_back(props.front()->target_part + ": Slides " + text_of(count) +
                      ", mas a apresentacao tem " + std::to_string(slides) + " slides");
    }
}

void check_media_stored_once(const View& v, Problems& out) {
    std::map<std::string, std::string> first_with;  // bytes -> part
    for (const auto& [part, entry] : v.parts) {
        if (part.rfind("ppt/media/", 0) != 0) continue;
        std::string bytes;
        try {
            bytes = read_entry(v.zip, entry);
        } catch (const std::runtime_error& e) {
            out.push_back(part + ": " + e.what());
            continue;
        }
        auto [it, fresh] = first_with.emplace(std::move(bytes), part);
        if (!fresh) out.push_back(part + ": mesmo conteudo que " + it->second);
    }
}

// Opens the package at `path` and indexes its entries; false when it cannot be read.
bool open_view(const std::string& path, View& v, Problems& out) {
    try {
        v.zip = open_zip(path);
        for (const std::string& name : entry_names(v.zip)) {
            if (name.empty() || name.back() == '/') continue;
            v.parts.emplace(name, *find_entry(v.zip, name));
            const auto [it, fresh] = v.name_of.emplace(PartName(name).canonical(), name);
            if (!fresh) {
                out.push_back(name + ": mesmo nome de parte que " + it->second +
                              " (sem distinguir maiusculas, com %XX decodificados)");
            }
        }
    } catch (const std::runtime_error& e) {
        out.push_back(path + ": pacote ilegivel: " + e.what());
        return false;
    }
    return true;
}

// A workbook package (.xlsx) as every package is checked (content types, relationships and the
// references to them), with its main part and its worksheets validated against sml.xsd.
Problems check_workbook_package(const std::string& path, const std::optional<fs::path>& schemas) {
    Problems out;
    View v;
    if (!open_view(path, v, out)) return out;
    check_content_types(v, schemas, out);
    load_relationships(v, schemas, out);
    const std::vector<const Rel*> office = rels_of_type(v, "", REL_OFFICE_DOCUMENT);
    if (office.empty()) out.push_back("_rels/.rels: sem relacao officeDocument");
    const std::string main_part = office.empty() ? "" : office.front()->target_part;
    for (const auto& [part, entry] : v.parts) {
        const std::optional<std::string> type = content_type_of(v, part);
        if (part == CONTENT_TYPES_PART || is_rels_part(part) || !type || !is_xml_type(*type)) {
            continue;
        }
        XmlDoc doc = parse_part(v, part, out);
        if (!doc) continue;
        check_references(v, part, root(doc.get()), out);
        if (part != main_part && *type != WORKSHEET_TYPE) continue;
        strip_markup_compatibility(doc.get());
        validate(doc.get(), schemas, SML_XSD, part, out);
    }
    return out;
}

// The bytes of an embedded package in a file of their own, removed with the object.
struct TempCopy {
    fs::path path;
    explicit TempCopy(const std::string& bytes) {
        std::string pattern = (fs::temp_directory_path() / "quinzenas-check-XXXXXX").string();
        const int fd = mkstemp(pattern.data());
        if (fd < 0) throw std::runtime_error("mkstemp falhou");
        path = pattern;
        const bool written =
            write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        close(fd);
        if (!written) throw std::runtime_error("falha ao gravar " + pattern);
    }
    ~TempCopy() {
        std::error_code ec;
        fs::remove(path, ec);
    }
    TempCopy(const TempCopy&) = delete;
    TempCopy& operator=(const TempCopy&) = delete;
};

Problems check_workbook_bytes(const std::string& bytes, const std::string& name,
                              const std::optional<fs::path>& schemas) {
    const TempCopy copy(bytes);
    Problems out;
    for (const std::string& problem : check_workbook_package(copy.path.string(), schemas)) {
        out.push_back(name + "!" + problem);
    }
    return out;
}

// Every embedded workbook (.xlsx) of the deck is checked as a workbook package, its problems
// named "<part>!<its part>: ...".
void check_embedded_workbooks(const View& v, const std::optional<fs::path>& schemas,
                              Problems& out) {
    for (const auto& [part, entry] : v.parts) {
        if (content_type_of(v, part) != WORKBOOK_PACKAGE_TYPE) continue;
        std::string bytes;
        try {
            bytes = read_entry(v.zip, entry);
        } catch (const std::runtime_error& e) {
            out.push_back(part + ": " + e.what());
            continue;
        }
        for (std::string& problem : check_workbook_bytes(bytes, part, schemas)) {
            out.push_back(std::move(problem));
        }
    }
}

Problems check(const std::string& path, const std::string& schemas_dir) {
    Problems out;
    View v;
    if (!open_view(path, v, out)) return out;
    const std::optional<fs::path> schemas = schema_folder(schemas_dir, out);

    check_content_types(v, schemas, out);
    load_relationships(v, schemas, out);

    std::string main_part;
    if (auto office = rels_of_type(v, "", REL_OFFICE_DOCUMENT); !office.empty()) {
        main_part = office.front()->target_part;
    } else {
        out.push_back("_rels/.rels: sem relacao officeDocument");
    }
    std::set<std::string> slides;
    for (const Rel* r : rels_of_type(v, main_part, REL_SLIDE)) slides.insert(r->target_part);
    for (const auto& [part, entry] : v.parts) {
        if (content_type_of(v, part) == SLIDE_TYPE) slides.insert(part);
    }

    for (const auto& [part, entry] : v.parts) {
        const std::optional<std::string> type = content_type_of(v, part);
        if (part == CONTENT_TYPES_PART || is_rels_part(part) || !type || !is_xml_type(*type)) {
            continue;
        }
        XmlDoc doc = parse_part(v, part, out);
        if (!doc) continue;
        check_references(v, part, root(doc.get()), out);
        if (*type == CHART_TYPE) {
            strip_markup_compatibility(doc.get());
            put_chart_extensions_last(doc.get());
            validate(doc.get(), schemas, CHART_XSD, part, out);
            continue;
        }
        const bool is_main = part == main_part;
        if (!is_main && !slides.count(part)) continue;
        if (is_main) {
            check_slide_ids(v, part, doc.get(), out);
            check_sections(part, doc.get(), out);
        } else {
            check_shape_ids(part, doc.get(), out);
            check_timing_targets(part, doc.get(), out);
        }
        strip_markup_compatibility(doc.get());
        validate(doc.get(), schemas, PML_XSD, part, out);
    }
    check_relationship_targets(v, slides, out);
    check_private_parts(v, slides, out);
    check_diagram_drawing_ids(v, slides, out);
    check_slide_count(v, main_part, out);
    check_media_stored_once(v, out);
    check_pptx_kind(v, main_part, out);
    check_embedded_workbooks(v, schemas, out);
    return out;
}

}  // namespace

void strip_markup_compatibility(xmlDoc* doc) {
    if (xmlNode* top = root(doc)) strip_element(top, false);
}

std::vector<std::string> check_package(const std::string& pptx_path,
                                       const std::string& schemas_dir) {
    return check(pptx_path, schemas_dir);
}

std::vector<std::string> check_package(const std::string& pptx_path) {
    return check(pptx_path, SCHEMAS_DIR);
}

std::vector<std::string> check_workbook(const std::string& xlsx_bytes, const std::string& name) {
    Problems out;
    const std::optional<fs::path> schemas = schema_folder(SCHEMAS_DIR, out);
    for (std::string& problem : check_workbook_bytes(xlsx_bytes, name, schemas)) {
        out.push_back(std::move(problem));
    }
    return out;
}

std::vector<std::string> check_markup(const std::string& markup, const char* xsd,
                                      const std::string& name) {
    Problems out;
    const std::optional<fs::path> schemas = schema_folder(SCHEMAS_DIR, out);
    XmlDoc doc;
    try {
        doc = parse_xml(markup, name);
    } catch (const std::runtime_error& e) {
        return {name + ": " + e.what()};
    }
    strip_markup_compatibility(doc.get());
    validate(doc.get(), schemas, xsd, name, out);
    return out;
}

void expect_clean_package(const std::string& path, std::source_location where) {
    for (const std::string& problem : check_package(path)) {
        ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
            << path << ": " << problem;
    }
}

}  // namespace quinzenas::test
