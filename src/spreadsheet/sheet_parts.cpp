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

// The part that the first internal relationship of the kind points at, if any.
std::optional<PartName> target_of_type(const Relationships& rels, std::string_view kind) {
    for (const Relationship& rel : rels.all()) {
        if (!rel.external && has_type(rel, kind)) return rel.target_part;
    }
    return std::nullopt;
}

std::optional<std::string> rel_id_attr(const xmlNode* node) {
    for (const char* ns : NS_REL_ATTR) {
        if (std::optional<std::string> id = attr(node, "id", ns)) return id;
    }
    return std::nullopt;
}

}  // namespace

WorkbookPart read_workbook_part(const PackageReader& pkg) {
    const std::optional<PartName> main =
        target_of_type(pkg.relationships(PartName()), "officeDocument");
    if (!main) {
        throw std::runtime_error(pkg.path() + " nao e uma planilha XLSX (sem documento principal)");
    }
    WorkbookPart workbook{*main,
                          parse_part_xml(pkg.read(*main), main->str() + " em " + pkg.path())};
    if (!is_main(root(workbook.doc.get()), "workbook")) {
        throw std::runtime_error(pkg.path() + " nao e uma planilha XLSX (documento principal " +
                                 main->str() + " nao e uma pasta de trabalho)");
    }
    return workbook;
}

SheetParts locate_sheet(const PackageReader& pkg, const WorkbookPart& workbook,
                        const std::string& sheet_name) {
    std::optional<std::string> rel_id;
    xmlNode* sheets = first_main_child(root(workbook.doc.get()), "sheets");
    for (xmlNode* sheet : main_children(sheets, "sheet")) {
        if (attr(sheet, "name") == sheet_name) {
            rel_id = rel_id_attr(sheet);
            if (!rel_id) {
                throw std::runtime_error("a aba \"" + sheet_name + "\" nao tem relacionamento em " +
                                         pkg.path());
            }
            break;
        }
    }
    if (!rel_id) throw std::runtime_error("a planilha nao tem a aba \"" + sheet_name + "\"");

    SheetParts parts;
    const Relationships rels = pkg.relationships(workbook.name);
    for (const Relationship& rel : rels.all()) {
        if (rel.id != *rel_id) continue;
        if (rel.external || !has_type(rel, "worksheet")) {
            throw std::runtime_error("a aba \"" + sheet_name + "\" nao e uma planilha de celulas");
        }
        parts.sheet = rel.target_part;
        break;
    }
    if (parts.sheet.empty()) {
        throw std::runtime_error("o relacionamento " + *rel_id + " da aba \"" + sheet_name +
                                 "\" ausente em " + pkg.path());
    }
    parts.strings = target_of_type(rels, "sharedStrings");
    parts.styles = target_of_type(rels, "styles");
    return parts;
}

}  // namespace quinzenas::spreadsheet
