/*
 * Reads one named worksheet of an XLSX workbook and hands its rows, one at a time, to a callback.
 * read_sheet opens the zip and uses locate_sheet to follow the package and workbook relationships
 * to the sheet, shared strings and styles parts. It then turns the styles into a number-format
 * kind per style index and loads the shared strings. The worksheet and the shared strings are
 * parsed by libxml2's SAX2 push parser, fed with inflated chunks, and the SaxHandler
 * implementations rebuild only what they need. value_of turns each cell into a CellValue using the
 * shared strings, format kinds and date system, so these are all gathered before the sheet is
 * streamed.
 */
#include "ooxml/spreadsheet.hpp"

#include <libxml/xmlerror.h>
#include <libxml/parser.h>

#include <charconv>
#include <exception>
#include <climits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "ooxml/cell_dates.hpp"
#include "ooxml/relationships.hpp"
#include "ooxml/xml.hpp"
#include "ooxml/zip.hpp"

namespace quinzenas::ooxml {

namespace {

// SpreadsheetML in its transitional and strict namespaces.
constexpr const char* NS_MAIN[] = {
    "http://schemas.openxmlformats.org/spreadsheetml/2006/main",
    "http://purl.oclc.org/ooxml/spreadsheetml/main",
};
// Namespaces accepted for the relationship id attribute of a sheet entry; rel_id_attr tries them
// in this order.
constexpr const char* NS_REL_ATTR[] = {
    NS_R,
    "http://purl.oclc.org/ooxml/officeDocument/relationships",
};
// Relationship types are matched as one of these bases followed exactly by a kind name, so both
// the transitional and the strict spelling of each type are recognised.
constexpr const char* REL_TYPE_BASE[] = {
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/",
    "http://purl.oclc.org/ooxml/officeDocument/relationships/",
};

// The largest grid a worksheet can have: column XFD, row 1048576.
constexpr std::size_t MAX_COLUMN = 16384;
constexpr std::size_t MAX_ROW = 1048576;

// NONET keeps the parser from fetching anything over the network. NOERROR and NOWARNING stop
// libxml2 from printing its messages; errors are reported instead through wellFormed and
// xmlCtxtGetLastError in stream_part.
constexpr int READER_OPTIONS = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// ---- the package: parts and relationships ----

// The archive's entry names, listed once: relationships parts and targets are found among them.
struct Archive {
    // Held by reference, so an Archive must not outlive the ZipReader it lists.
    const ZipReader& z;
    std::vector<std::string> names;
};

// A part named as its relationship resolved it: the entry of exactly that name.
std::uint64_t part_entry(const ZipReader& z, const std::string& name) {
    // Looks up the entry by its exact name; a missing entry throws with the archive's path and the
    // part name.
    std::optional<std::uint64_t> i = find_entry(z, name);
    if (!i) throw std::runtime_error("parte ausente na planilha " + z.path + ": " + name);
    return *i;
}

std::string read_part(const ZipReader& z, const std::string& name) {
    return read_entry(z, part_entry(z, name));
}

// The relationships of `source_part` ("" for the package); an absent relationships part has none.
std::vector<Relationship> read_links(const Archive& a, const std::string& source_part) {
    // The relationships part is looked up among the listed names through find_part_name, not by
    // exact entry; when it is absent, the source simply has no relationships.
    const std::string rels_part = rels_part_name(source_part);
    const std::optional<std::string> found = find_part_name(a.names, rels_part);
    if (!found) return {};
    return read_relationships(read_part(a.z, *found), source_part, a.names,
                              rels_part + " em " + a.z.path);
}

// True when the type is a base plus exactly `kind`. For example, ".../relationships/worksheet"
// matches "worksheet", but ".../relationships/worksheets" fails the size test.
bool has_type(const Relationship& rel, std::string_view kind) {
    for (const char* base : REL_TYPE_BASE) {
        const std::string_view b = base;
        if (rel.type.size() == b.size() + kind.size() && rel.type.compare(0, b.size(), b) == 0 &&
            rel.type.compare(b.size(), kind.size(), kind) == 0) {
            return true;
        }
    }
    return false;
}

// The part that the first internal relationship of the kind points at, or "".
std::string target_of_type(const std::vector<Relationship>& rels, std::string_view kind) {
    // External relationships are skipped even when their type matches, since they name no part in
    // the archive.
    for (const Relationship& rel : rels) {
        if (!rel.external && has_type(rel, kind)) return rel.target_part;
    }
    return "";
}

bool is_main(const xmlNode* node, const char* local) {
    for (const char* ns : NS_MAIN) {
        if (is(node, ns, local)) return true;
    }
    return false;
}

xmlNode* first_main_child(xmlNode* parent, const char* local) {
    for (xmlNode* c : element_children(parent)) {
        if (is_main(c, local)) return c;
    }
    return nullptr;
}

std::vector<xmlNode*> main_children(xmlNode* parent, const char* local) {
    std::vector<xmlNode*> out;
    for (xmlNode* c : element_children(parent)) {
        if (is_main(c, local)) out.push_back(c);
    }
    return out;
}

// The first namespace that carries the attribute wins.
std::optional<std::string> rel_id_attr(const xmlNode* node) {
    for (const char* ns : NS_REL_ATTR) {
        if (std::optional<std::string> id = attr(node, "id", ns)) return id;
    }
    return std::nullopt;
}

// ---- the workbook part ----

struct SheetParts {
    std::string sheet;    // the worksheet part
    std::string strings;  // the shared strings part, or ""
    std::string styles;   // the styles part, or ""
    // Whether the workbook counts serial dates from 1904 instead of 1900; it is false unless
    // workbookPr says otherwise.
    bool date1904 = false;
};

// Accepts only the four spellings used by XML Schema booleans; anything else, including "True" or
// " 1", throws.
bool xml_boolean(const std::string& text, const std::string& what) {
    if (text == "1" || text == "true") return true;
    if (text == "0" || text == "false") return false;
    throw std::runtime_error("valor logico invalido em " + what + ": \"" + text + "\"");
}

SheetParts locate_sheet(const ZipReader& z, const std::string& sheet_name) {
    // The entry names are listed once and shared by both relationship lookups below.
    const Archive a{z, entry_names(z)};
    // Relationships with source "" are the package's own; the first officeDocument target is the
    // workbook.
    const std::string workbook_part = target_of_type(read_links(a, ""), "officeDocument");
    if (workbook_part.empty()) {
        throw std::runtime_error(z.path + " nao e uma planilha XLSX (sem documento principal)");
    }
    XmlDoc doc = parse_xml(read_part(z, workbook_part), workbook_part + " em " + z.path);
    xmlNode* workbook = root(doc.get());
    if (!is_main(workbook, "workbook")) {
        throw std::runtime_error(z.path + " nao e uma planilha XLSX (documento principal " +
                                 workbook_part + " nao e uma pasta de trabalho)");
    }
    SheetParts parts;
    // A missing workbookPr or date1904 attribute leaves the 1900 system in place.
    if (xmlNode* pr = first_main_child(workbook, "workbookPr")) {
        if (std::optional<std::string> v = attr(pr, "date1904")) {
            parts.date1904 = xml_boolean(*v, "date1904 de " + z.path);
        }
    }
    std::optional<std::string> rel_id;
    for (xmlNode* sheet : main_children(first_main_child(workbook, "sheets"), "sheet")) {
        // Names are compared exactly, and the first matching sheet decides; a sheet without a name
        // never matches.
        if (attr(sheet, "name") == sheet_name) {
            rel_id = rel_id_attr(sheet);
            if (!rel_id) {
                throw std::runtime_error("a aba \"" + sheet_name + "\" nao tem relacao em " +
                                         z.path);
            }
            break;
        }
    }
    if (!rel_id) throw std::runtime_error("a planilha nao tem a aba \"" + sheet_name + "\"");

    // The sheet's relationship id is resolved among the workbook's relationships, and the first
    // relationship with that id decides.
    const std::vector<Relationship> rels = read_links(a, workbook_part);
    for (const Relationship& rel : rels) {
        if (rel.id != *rel_id) continue;
        if (rel.external || !has_type(rel, "worksheet")) {
            throw std::runtime_error("a aba \"" + sheet_name + "\" nao e uma planilha de celulas");
        }
        parts.sheet = rel.target_part;
        break;
    }
    if (parts.sheet.empty()) {
        throw std::runtime_error("relacao " + *rel_id + " da aba \"" + sheet_name +
                                 "\" ausente em " + z.path);
    }
    // Shared strings and styles are optional, and each is "" when the workbook has none; the
    // readers below then return empty results.
    parts.strings = target_of_type(rels, "sharedStrings");
    parts.styles = target_of_type(rels, "styles");
    return parts;
}

// The kind of number format of every cell style, by the style's index (the s attribute).
std::vector<FormatKind> read_style_formats(const ZipReader& z, const std::string& styles_part) {
    // With no styles part, every style index falls back in format_of: index 0 is a number, any
    // other index throws.
    if (styles_part.empty()) return {};
    XmlDoc doc = parse_xml(read_part(z, styles_part), styles_part + " em " + z.path);
    xmlNode* sheet = root(doc.get());
    if (!is_main(sheet, "styleSheet")) {
        throw std::runtime_error("estilos invalidos em " + z.path + ": " + styles_part);
    }
    // A missing numFmtId counts as 0. A negative value or trailing text throws; for example, "14"
    // gives 14 and "14a" throws.
    const auto format_id = [&](xmlNode* node) {
        const std::string text = attr(node, "numFmtId").value_or("0");
        long id = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
        if (ec != std::errc() || end != text.data() + text.size() || id < 0) {
            throw std::runtime_error("numFmtId invalido em " + styles_part + " de " + z.path +
                                     ": \"" + text + "\"");
        }
        return id;
    };
    // Custom formats are keyed by id, so a repeated id keeps the last formatCode read; a custom id
    // shadows the built-in format with the same number.
    std::map<long, FormatKind> custom;
    for (xmlNode* f : main_children(first_main_child(sheet, "numFmts"), "numFmt")) {
        custom[format_id(f)] = format_code_kind(attr(f, "formatCode").value_or(""));
    }
    std::vector<FormatKind> kinds;
    // Style n of a cell (its s attribute) is the n-th xf of cellXfs, so the kinds are pushed in
    // document order.
    for (xmlNode* xf : main_children(first_main_child(sheet, "cellXfs"), "xf")) {
        const long id = format_id(xf);
        const auto found = custom.find(id);
        kinds.push_back(found != custom.end() ? found->second : builtin_format_kind(id));
    }
    return kinds;
}

// ---- streaming a part ----

// Receives the SAX2 events of a part: elements of the SpreadsheetML namespaces by local name and
// depth (the root is at depth 1), with their attributes, and character data.
struct SaxHandler {
    virtual ~SaxHandler() = default;
    // local is the element's name without prefix; attrs holds n_attrs attributes in the SAX2
    // layout that sax_attribute reads.
    virtual void start(std::string_view local, int depth, const xmlChar** attrs, int n_attrs) = 0;
    virtual void end(std::string_view local, int depth) = 0;
    virtual void text(std::string_view chars) = 0;
};

// The value of the attribute `name` (without namespace) among SAX2 attributes, or nullopt.
std::optional<std::string_view> sax_attribute(const xmlChar** attrs, int n_attrs,
                                              const char* name) {
    for (int i = 0; i < n_attrs; ++i) {
        // SAX2 gives five pointers per attribute: local name, prefix, namespace URI, value start
        // and value end. The value is not NUL-terminated, so it is cut from start to end.
        const xmlChar** a = attrs + 5 * i;
        // Only attributes without a namespace match, so r:id and similar attributes are never
        // mistaken for plain ones.
        if (a[2] == nullptr && xmlStrEqual(a[0], BAD_CAST name)) {
            return std::string_view(reinterpret_cast<const char*>(a[3]),
                                    static_cast<size_t>(a[4] - a[3]));
        }
    }
    return std::nullopt;
}

bool is_main_namespace(const xmlChar* uri) {
    for (const char* ns : NS_MAIN) {
        if (xmlStrEqual(uri, BAD_CAST ns)) return true;
    }
    return false;
}

// Where the SAX callbacks keep the handler, the element depth and the first failure.
struct SaxState {
    SaxHandler* handler;
    // Needed by deliver and sax_doctype to stop the parser from inside a callback; it is set once
    // the context exists.
    xmlParserCtxt* ctxt;
    std::string what;
    // Counts every open element, including those outside the SpreadsheetML namespaces, so handlers
    // see true nesting depths.
    int depth = 0;
    bool doctype = false;
    // Only the first failure is kept; later events are ignored once it is set.
    std::exception_ptr failure;
};

// A failure inside a callback must not unwind through libxml2's C frames: it is kept, the parser
// is stopped, and the failure is thrown again once the parser has returned.
template <typename Event>
void deliver(void* ctx, Event&& event) {
    auto* st = static_cast<SaxState*>(ctx);
    // The parser may still deliver events after being stopped; once a failure is kept, these are
    // dropped.
    if (st->failure) return;
    try {
        event(*st);
    } catch (...) {
        st->failure = std::current_exception();
        xmlStopParser(st->ctxt);
    }
}

// libxml2's SAX2 start callback; the unnamed parameters are the prefix, the namespace declarations
// and the count of defaulted attributes.
void sax_start(void* ctx, const xmlChar* local, const xmlChar*, const xmlChar* uri, int,
               const xmlChar**, int n_attrs, int, const xmlChar** attrs) {
    deliver(ctx, [&](SaxState& st) {
        ++st.depth;
        // The root must be in a SpreadsheetML namespace; elements deeper down from other
        // namespaces only move the depth and are not passed on.
        if (st.depth == 1 && !is_main_namespace(uri)) {
            throw std::runtime_error("elemento raiz inesperado em " + st.what);
        }
        if (is_main_namespace(uri)) {
            st.handler->start(reinterpret_cast<const char*>(local), st.depth, attrs, n_attrs);
        }
    });
}

void sax_end(void* ctx, const xmlChar* local, const xmlChar*, const xmlChar* uri) {
    deliver(ctx, [&](SaxState& st) {
        // The handler sees the same depth at an element's end as at its start, because the
        // decrement comes afterwards.
        if (is_main_namespace(uri)) st.handler->end(reinterpret_cast<const char*>(local), st.depth);
        --st.depth;
    });
}

void sax_text(void* ctx, const xmlChar* chars, int len) {
    deliver(ctx, [&](SaxState& st) {
        // Text is passed on whatever element it sits in; each handler decides by its own flags
        // whether to keep it.
        st.handler->text(
            std::string_view(reinterpret_cast<const char*>(chars), static_cast<size_t>(len)));
    });
}

// Parts never carry a document type declaration: one is refused before anything after it is read.
void sax_doctype(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
    // Does not go through deliver. The flag is read by stream_part's check, which reports it after
    // the parser stops.
    auto* st = static_cast<SaxState*>(ctx);
    st->doctype = true;
    xmlStopParser(st->ctxt);
}

struct ParserCtxtFree {
    void operator()(xmlParserCtxt* c) const { xmlFreeParserCtxt(c); }
};

// Streams a part through `handler` as it inflates, building no tree and never holding the part
// whole.
void stream_part(const ZipReader& z, const std::string& part, const std::string& what,
                 SaxHandler& handler) {
    const std::uint64_t index = part_entry(z, part);
    // Zero-initialised, so every callback not set below is null and libxml2 skips it.
    xmlSAXHandler sax{};
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = sax_start;
    sax.endElementNs = sax_end;
    sax.characters = sax_text;
    // CDATA sections reach the handler as ordinary text.
    sax.cdataBlock = sax_text;
    // A DOCTYPE with an internal subset or only an external id both stop the parse.
    sax.internalSubset = sax_doctype;
    sax.externalSubset = sax_doctype;
    SaxState state{&handler, nullptr, what, 0, false, nullptr};
    std::unique_ptr<xmlParserCtxt, ParserCtxtFree> ctxt(
        xmlCreatePushParserCtxt(&sax, &state, nullptr, 0, nullptr));
    if (!ctxt) throw std::runtime_error("sem memoria para ler " + what);
    state.ctxt = ctxt.get();
    xmlCtxtUseOptions(ctxt.get(), READER_OPTIONS);
    // Checked in this order so that a stop caused by a callback or by a DOCTYPE is reported as
    // such, not as whatever error the stopped parser records.
    const auto check = [&] {
        if (state.failure) std::rethrow_exception(state.failure);
        if (state.doctype) throw std::runtime_error("XML com declaracao DOCTYPE recusado: " + what);
        if (!ctxt->wellFormed) {
            const xmlError* err = xmlCtxtGetLastError(ctxt.get());
            // libxml2 messages end in a newline, which is trimmed before the message goes into the
            // exception text.
            std::string detail = err && err->message ? err->message : "erro de leitura";
            while (!detail.empty() && detail.back() == '\n') detail.pop_back();
            throw std::runtime_error("XML invalido em " + what + ": " + detail);
        }
    };
    // Stays true only when the entry inflates to no chunks at all.
    bool empty = true;
    read_entry_chunks(z, index, [&](std::string_view chunk) {
        empty = false;
        xmlParseChunk(ctxt.get(), chunk.data(), static_cast<int>(chunk.size()), 0);
        // Checked after every chunk, so a failure ends the read before more of the entry is
        // inflated.
        check();
    });
    if (empty) throw std::runtime_error("XML vazio em " + what);
    // A terminating call with no data, so that an unclosed document is caught as not well-formed.
    xmlParseChunk(ctxt.get(), nullptr, 0, 1);
    check();
}

// Collects the text of string items (<si> of the shared strings, <is> of a cell): their <t>, or
// the <t> of their rich-text runs joined; phonetic runs (<rPh>) are left out.
struct RichText {
    int item_depth = 0;  // depth of the open item, 0 when none
    // Depth of the open rPh, or 0. Everything beneath it is skipped until that same depth closes.
    int phonetic_depth = 0;
    // Set by a <t> outside phonetic runs and cleared by the end of any <t>.
    bool in_t = false;
    std::string text;

    void start(std::string_view local, int depth) {
        if (local == "rPh" && !phonetic_depth) phonetic_depth = depth;
        // A <t> inside an rPh is ignored, so the reading text of phonetic runs never joins the
        // item.
        if (local == "t" && !phonetic_depth) in_t = true;
    }
    void end(std::string_view local, int depth) {
        if (local == "t") in_t = false;
        if (depth == phonetic_depth) phonetic_depth = 0;
    }
    void add(std::string_view chars) {
        if (in_t) text += chars;
    }
};

RichText opened_item(int depth) {
    RichText item;
    item.item_depth = depth;
    return item;
}

// Builds the table in <si> order, which is the index used by cells of type "s". For example,
// <si><r><t>ab</t></r><r><t>c</t></r></si> becomes "abc".
struct SharedStrings : SaxHandler {
    std::vector<std::string> strings;
    RichText item;

    void start(std::string_view local, int depth, const xmlChar**, int) override {
        // Only an <si> opens an item; elements outside an item are ignored.
        if (!item.item_depth && local == "si") {
            item = opened_item(depth);
        } else if (item.item_depth) {
            item.start(local, depth);
        }
    }
    void end(std::string_view local, int depth) override {
        // Closing the element at the item's own depth ends the item; its text is stored even when
        // empty, so later indexes stay aligned.
        if (depth == item.item_depth) {
            strings.push_back(std::move(item.text));
            item = RichText{};
        } else if (item.item_depth) {
            item.end(local, depth);
        }
    }
    void text(std::string_view chars) override { item.add(chars); }
};

std::vector<std::string> read_shared_strings(const ZipReader& z, const std::string& part) {
    // A workbook with no shared strings part gets an empty table; any "s" cell then fails its
    // index check.
    if (part.empty()) return {};
    SharedStrings handler;
    stream_part(z, part, part + " em " + z.path, handler);
    return std::move(handler.strings);
}

// ---- cells ----

struct SheetContext {
    std::string path;
    std::string sheet_name;
    bool date1904 = false;
    std::vector<std::string> strings;
    // Format kind per style index, as read_style_formats built it.
    std::vector<FormatKind> formats;
};

// Letters in bijective base 26, so there is no zero digit: 1 gives "A", 26 gives "Z", and 28 gives
// "AB" (27 % 26 = 1 gives B, then 27 / 26 = 1 gives A). 0 gives "".
std::string column_name(std::size_t column) {
    std::string name;
    for (; column > 0; column = (column - 1) / 26) {
        name.insert(name.begin(), static_cast<char>('A' + (column - 1) % 26));
    }
    return name;
}

std::string cell_name(std::size_t row, std::size_t column) {
    return column_name(column) + std::to_string(row);
}

// Accepts only digits in the range 1 to max. Signs, spaces, 0, trailing text and values above max
// give nullopt.
std::optional<std::size_t> parse_count(std::string_view text, std::size_t max) {
    std::size_t n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size() || n < 1 || n > max) {
        return std::nullopt;
    }
    return n;
}

std::size_t row_number(const std::string& text, const SheetContext& ctx) {
    if (std::optional<std::size_t> n = parse_count(text, MAX_ROW)) return *n;
    throw std::runtime_error("numero de linha invalido na aba \"" + ctx.sheet_name + "\" de " +
                             ctx.path + ": \"" + text + "\"");
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The 1-based column of a cell reference such as "C12".
std::size_t column_of(const std::string& ref, const SheetContext& ctx) {
    // Letters are read case-insensitively as bijective base 26 ("C12" gives 3, "xfd1" gives
    // 16384). The loop stops once the total passes MAX_COLUMN, so long letter runs cannot
    // overflow.
    std::size_t column = 0, i = 0;
    for (; i < ref.size() && column <= MAX_COLUMN; ++i) {
        const char c = ascii_lower(ref[i]);
        if (c < 'a' || c > 'z') break;
        column = column * 26 + static_cast<std::size_t>(c - 'a' + 1);
    }
    // The reference must start with a letter and end in a valid row number, as in "C12"; "C",
    // "12", "$C$12" and "XFE1" all throw. The row part is checked but not used.
    if (i == 0 || column > MAX_COLUMN || !parse_count(std::string_view(ref).substr(i), MAX_ROW)) {
        throw std::runtime_error("referencia de celula invalida na aba \"" + ctx.sheet_name +
                                 "\" de " + ctx.path + ": \"" + ref + "\"");
    }
    return column;
}

struct RawCell {
    std::size_t row = 0, column = 0;
    std::optional<std::string> type;
    std::optional<std::string> style;
    // Raw text of <v>, kept apart from the text of an inline string so value_of can choose between
    // them.
    std::optional<std::string> v;
    std::optional<std::string> inline_text;
};

[[noreturn]] void bad_cell(const RawCell& c, const SheetContext& ctx, const std::string& why) {
    throw std::runtime_error(why + " na celula " + cell_name(c.row, c.column) + " da aba \"" +
                             ctx.sheet_name + "\" de " + ctx.path);
}

double number_of(const RawCell& c, const SheetContext& ctx) {
    // Only called when v is set. Spaces, tabs and line breaks on both ends are trimmed, and one
    // leading '+' is dropped, since from_chars rejects both; " +1.5 " gives 1.5.
    std::string_view text = *c.v;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' ||
                             text.front() == '\r')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' ||
                             text.back() == '\r')) {
        text.remove_suffix(1);
    }
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Whitespace alone, or text with anything left after the number, throws with the cell's name.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
        bad_cell(c, ctx, "numero invalido \"" + *c.v + "\"");
    }
    return v;
}

FormatKind format_of(const RawCell& c, const SheetContext& ctx) {
    std::size_t index = 0;
    // A cell without s uses style 0.
    if (c.style) {
        const auto [end, ec] =
            std::from_chars(c.style->data(), c.style->data() + c.style->size(), index);
        if (ec != std::errc() || end != c.style->data() + c.style->size()) {
            bad_cell(c, ctx, "estilo invalido \"" + *c.style + "\"");
        }
    }
    // An index beyond the styles list is allowed only for style 0. Any other index can only come
    // from an s attribute, so the error below may read it.
    if (index < ctx.formats.size()) return ctx.formats[index];
    // A workbook without styles has only the default style.
    if (index == 0) return FormatKind::number;
    bad_cell(c, ctx, "estilo inexistente " + *c.style);
}

CellValue value_of(const RawCell& c, const SheetContext& ctx) {
    // A cell without t is a number.
    const std::string type = c.type.value_or("n");
    // An inline string takes the text of its <is> first, then a plain <v>, and otherwise has no
    // value.
    if (type == "inlineStr") {
        if (c.inline_text) return *c.inline_text;
        if (c.v) return *c.v;
        return std::monostate{};
    }
    // A formula saved without its result, like an empty cell, has no value.
    if (!c.v) return std::monostate{};
    const std::string& v = *c.v;
    if (type == "n") {
        // An empty <v> counts as no value, not as zero.
        if (v.empty()) return std::monostate{};
        const double number = number_of(c, ctx);
        // number_cell_value gives no value when the serial number falls outside the calendar of
        // the chosen date system. Numbers from 60 up to but not including 61 in the 1900 system
        // get their own message; for example, 60.5 reports 29/02/1900.
        if (std::optional<CellValue> value =
                number_cell_value(number, format_of(c, ctx), ctx.date1904)) {
            return *value;
        }
        if (!ctx.date1904 && number >= 60 && number < 61) {
            bad_cell(c, ctx, "data inexistente 29/02/1900 (numero de serie " + v + ")");
        }
        bad_cell(c, ctx, "data fora do calendario (numero de serie " + v + ")");
    }
    if (type == "s") {
        // The value is a zero-based index into the shared strings; "3" with three strings loaded
        // throws.
        std::size_t index = 0;
        const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), index);
        if (ec != std::errc() || end != v.data() + v.size() || index >= ctx.strings.size()) {
            bad_cell(c, ctx, "indice de texto compartilhado invalido \"" + v + "\"");
        }
        return ctx.strings[index];
    }
    // Formula text results and error codes are both returned as text.
    if (type == "str" || type == "e") return v;
    if (type == "b") {
        if (v == "1" || v == "true") return true;
        if (v == "0" || v == "false") return false;
        bad_cell(c, ctx, "valor logico invalido \"" + v + "\"");
    }
    if (type == "d") {
        if (std::optional<CellValue> value = iso_cell_value(v)) return *value;
        bad_cell(c, ctx, "data ISO 8601 invalida \"" + v + "\"");
    }
    // Every branch above returns or throws, so any other t value ends here.
    bad_cell(c, ctx, "tipo de celula desconhecido \"" + type + "\"");
}

// The rows of a worksheet (<worksheet><sheetData><row><c>), handed on one by one with the values
// of their first `columns` cells.
struct SheetRows : SaxHandler {
    using OnRow = std::function<void(std::size_t, const std::vector<CellValue>&)>;

    // The callback is kept by reference, so it must outlive the handler; read_sheet passes its own
    // parameter.
    SheetRows(const SheetContext& context, std::size_t width, const OnRow& callback)
        : ctx(context), columns(width), on_row(callback) {}

    const SheetContext& ctx;
    std::size_t columns;
    const OnRow& on_row;
    // Set once a worksheet root has been seen; read_sheet uses it to tell an empty result from a
    // real sheet.
    bool seen_root = false;
    bool in_data = false, in_row = false, in_v = false;
    // Rows and cells without an r attribute continue from these: one more than the previous row,
    // or than the previous cell of this row.
    std::size_t row = 0, previous_row = 0, previous_column = 0;
    // One slot per requested column, reset to monostate for each row, so cells that are missing or
    // empty stay monostate.
    std::vector<CellValue> cells;
    std::optional<RawCell> cell;
    RichText inline_item;

    void start(std::string_view local, int depth, const xmlChar** attrs, int n) override {
        // Depth 1 is the root, 2 the children of worksheet, 3 the rows, 4 the cells, and 5 the <v>
        // or <is> of a cell.
        if (depth == 1) {
            if (local != "worksheet") not_a_sheet();
            seen_root = true;
        } else if (depth == 2) {
            // Any other element at depth 2 clears the flag, so rows outside sheetData are ignored.
            in_data = local == "sheetData";
        } else if (depth == 3 && in_data && local == "row") {
            start_row(sax_attribute(attrs, n, "r"));
        } else if (depth == 4 && in_row && local == "c") {
            start_cell(attrs, n);
        } else if (depth == 5 && cell && local == "v") {
            cell->v.emplace();
            in_v = true;
        } else if (depth == 5 && cell && local == "is") {
            // From here until the <is> closes, its <t> text is collected like a shared string
            // item.
            inline_item = opened_item(depth);
        } else if (inline_item.item_depth) {
            inline_item.start(local, depth);
        }
    }

    void end(std::string_view local, int depth) override {
        // Ends below the <is> go to the item; the end of the <is> itself stores the text in the
        // cell.
        if (inline_item.item_depth && depth > inline_item.item_depth) {
            inline_item.end(local, depth);
        } else if (inline_item.item_depth) {
            cell->inline_text = std::move(inline_item.text);
            inline_item = RichText{};
        } else if (depth == 5) {
            in_v = false;
        } else if (depth == 4 && cell) {
            previous_column = cell->column;
            // Cells beyond the requested columns are not converted, so their values are never
            // checked.
            if (cell->column <= columns) cells[cell->column - 1] = value_of(*cell, ctx);
            cell.reset();
        } else if (depth == 3 && in_row) {
            // The row is handed on at its end, carrying the row's number whether it came from r or
            // was counted on.
            on_row(row, cells);
            previous_row = row;
            in_row = false;
        } else if (depth == 2) {
            in_data = false;
        }
    }

    void text(std::string_view chars) override {
        // Character data can arrive in several calls, so the value is built up piece by piece.
        if (in_v) {
            *cell->v += chars;
        } else {
            inline_item.add(chars);
        }
    }

    [[noreturn]] void not_a_sheet() const {
        throw std::runtime_error("a aba \"" + ctx.sheet_name + "\" de " + ctx.path +
                                 " nao e uma planilha de celulas");
    }

    void start_row(std::optional<std::string_view> r) {
        // row_number keeps a given r within MAX_ROW, but counting on from the previous row can
        // pass it; after row 1048576, an unnumbered row would be 1048577 and throws.
        row = r ? row_number(std::string(*r), ctx) : previous_row + 1;
        if (row > MAX_ROW) {
            throw std::runtime_error("linha alem da ultima possivel na aba \"" + ctx.sheet_name +
                                     "\" de " + ctx.path);
        }
        cells.assign(columns, std::monostate{});
        // Column counting restarts in every row, so an unnumbered first cell is column 1.
        previous_column = 0;
        in_row = true;
    }

    void start_cell(const xmlChar** attrs, int n) {
        cell.emplace();
        cell->row = row;
        const std::optional<std::string_view> ref = sax_attribute(attrs, n, "r");
        // As with rows, an unnumbered cell after column XFD counts past MAX_COLUMN and is rejected
        // below.
        cell->column = ref ? column_of(std::string(*ref), ctx) : previous_column + 1;
        if (cell->column > MAX_COLUMN) {
            throw std::runtime_error("celula alem da coluna XFD na linha " + std::to_string(row) +
                                     " da aba \"" + ctx.sheet_name + "\" de " + ctx.path);
        }
        // t and s are copied out of libxml2's buffers, because the attribute pointers are valid
        // only during this callback.
        if (auto t = sax_attribute(attrs, n, "t")) cell->type = std::string(*t);
        if (auto st = sax_attribute(attrs, n, "s")) cell->style = std::string(*st);
    }
};

}  // namespace

// The workbook part is found through the package relationships, the sheet by its name in the
// workbook part and through the workbook's relationships, like its shared strings and styles.
// The small parts are parsed whole; the shared strings and the sheet are streamed.
void read_sheet(
    const std::string& path, const std::string& sheet_name, std::size_t columns,
    const std::function<void(std::size_t row, const std::vector<CellValue>& cells)>& on_row) {
    const ZipReader z = open_zip(path);
    // Everything that value_of needs is gathered before the sheet is streamed: the date system,
    // the style formats and the shared strings.
    const SheetParts parts = locate_sheet(z, sheet_name);
    SheetContext ctx;
    ctx.path = path;
    ctx.sheet_name = sheet_name;
    ctx.date1904 = parts.date1904;
    ctx.formats = read_style_formats(z, parts.styles);
    // The shared strings are streamed in full into memory, because cells may refer to any index in
    // any order.
    ctx.strings = read_shared_strings(z, parts.strings);

    SheetRows handler(ctx, columns, on_row);
    stream_part(z, parts.sheet, parts.sheet + " em " + path, handler);
    // Guards the case where no worksheet root reached the handler even though the parse succeeded.
    if (!handler.seen_root) throw std::runtime_error("XML vazio em " + parts.sheet + " em " + path);
}

}  // namespace quinzenas::ooxml
