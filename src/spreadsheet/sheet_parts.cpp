#include "spreadsheet/sheet_parts.hpp"

#include <optional>
#include <stdexcept>
#include <string_view>

#include "package/relationships.hpp"
#include "spreadsheet/spreadsheetml.hpp"

namespace quinzenas::spreadsheet {

using namespace package;

namespace {

constexpr const char* NS_REL_ATTR[] = {
    NS_R,
    "http://purl.oclc.org/ooxml/officeDocument/relationships",
};
constexpr const char* REL_TYPE_BASE[] = {
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/",
    "http://purl.oclc.org/ooxml/officeDocument/relationships/",
};

// The relationships of `source_part` ("" for the package); an absent relationships part has none.
std::vector<Relationship> read_links(const Archive& a, const std::string& source_part) {
    const std::optional<std::string> found = a.parts.spelling(rels_part_name(source_part));
    if (!found) return {};
    return read_relationships(
               read_part(a.z, *found), source_part,
               [&](const PartName& name) { return a.parts.spelling(name); },
               *found + " em " + a.z.path)
        .list;
}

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
    for (const Relationship& rel : rels) {
        if (!rel.external && has_type(rel, kind)) return rel.target_part;
    }
    return "";
}

std::optional<std::string> rel_id_attr(const xmlNode* node) {
    for (const char* ns : NS_REL_ATTR) {
        if (std::optional<std::string> id = attr(node, "id", ns)) return id;
    }
    return std::nullopt;
}

}  // namespace

std::uint64_t part_entry(const ZipReader& z, const std::string& name) {
    std::optional<std::uint64_t> i = find_entry(z, name);
    if (!i) throw std::runtime_error("parte ausente na planilha " + z.path + ": " + name);
    return *i;
}

std::string read_part(const ZipReader& z, const std::string& name) {
    return read_entry(z, part_entry(z, name));
}

WorkbookPart read_workbook_part(const Archive& a) {
    const ZipReader& z = a.z;
    WorkbookPart workbook;
    workbook.name = target_of_type(read_links(a, ""), "officeDocument");
    if (workbook.name.empty()) {
        throw std::runtime_error(z.path + " nao e uma planilha XLSX (sem documento principal)");
    }
    workbook.doc = parse_part_xml(read_part(z, workbook.name), workbook.name + " em " + z.path);
    if (!is_main(root(workbook.doc.get()), "workbook")) {
        throw std::runtime_error(z.path + " nao e uma planilha XLSX (documento principal " +
                                 workbook.name + " nao e uma pasta de trabalho)");
    }
    return workbook;
}

SheetParts locate_sheet(const Archive& a, const WorkbookPart& workbook,
                        const std::string& sheet_name) {
    const ZipReader& z = a.z;
    std::optional<std::string> rel_id;
    xmlNode* sheets = first_main_child(root(workbook.doc.get()), "sheets");
    for (xmlNode* sheet : main_children(sheets, "sheet")) {
        if (attr(sheet, "name") == sheet_name) {
            rel_id = rel_id_attr(sheet);
            if (!rel_id) {
                throw std::runtime_error("a aba \"" + sheet_name + "\" nao tem relacionamento em " +
                                         z.path);
            }
            break;
        }
    }
    if (!rel_id) throw std::runtime_error("a planilha nao tem a aba \"" + sheet_name + "\"");

    SheetParts parts;
    const std::vector<Relationship> rels = read_links(a, workbook.name);
    for (const Relationship& rel : rels) {
        if (rel.id != *rel_id) continue;
        if (rel.external || !has_type(rel, "worksheet")) {
            throw std::runtime_error("a aba \"" + sheet_name + "\" nao e uma planilha de celulas");
        }
        parts.sheet = rel.target_part;
        break;
    }
    if (parts.sheet.empty()) {
        throw std::runtime_error("o relacionamento " + *rel_id + " da aba \"" + sheet_name +
                                 "\" ausente em " + z.path);
    }
    parts.strings = target_of_type(rels, "sharedStrings");
    parts.styles = target_of_type(rels, "styles");
    return parts;
}

}  // namespace quinzenas::spreadsheet
