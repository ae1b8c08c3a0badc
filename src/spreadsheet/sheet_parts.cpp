/*
 * Finds the parts a worksheet is read from. read_workbook_part follows the package's first
 * internal office-document relationship, parses that part and requires a workbook root.
 * locate_sheet takes its result, finds the sheet's relationship id by name in <sheets>, and
 * resolves that id in the workbook's relationships to a worksheet part. The first shared strings
 * and styles targets of those same relationships come with it. Each failure throws a
 * runtime_error.
 */
#include "spreadsheet/sheet_parts.hpp"

#include <optional>
#include <stdexcept>

#include "package/relationships.hpp"
#include "package/vocabulary.hpp"
#include "spreadsheet/spreadsheetml.hpp"

namespace quinzenas::spreadsheet {

using namespace package;

namespace {

// The sheet's id attribute is looked for in the transitional relationships namespace, then in the
// strict one; the first found wins.
constexpr const char* NS_REL_ATTR[] = {
    NS_R,
    "http://purl.oclc.org/ooxml/officeDocument/relationships",
};
// The part that the first internal relationship of the kind points at, if any.
std::optional<PartName> target_of_type(const Relationships& rels, RelationshipKind kind) {
    for (const Relationship& rel : rels.all()) {
        if (!rel.external && is_type(rel.type, kind)) return rel.target_part;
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
        target_of_type(pkg.relationships(PartName()), RelationshipKind::office_document);
    if (!main) {
        throw std::runtime_error(pkg.path() + " nao e uma planilha XLSX (sem documento principal)");
    }
    WorkbookPart workbook{*main,
                          parse_part_xml(pkg.read(*main), main->str() + " em " + pkg.path())};
    // A package whose main document is some other kind of office document is refused here.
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
    // Names are compared exactly, and the first sheet with the name is taken.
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
        // A chart sheet or an external target has the id but holds no cells.
        if (rel.external || !is_type(rel.type, RelationshipKind::worksheet)) {
            throw std::runtime_error("a aba \"" + sheet_name + "\" nao e uma planilha de celulas");
        }
        parts.sheet = rel.target_part;
        break;
    }
    // Still empty: no workbook relationship carries the sheet's id.
    if (parts.sheet.empty()) {
        throw std::runtime_error("o relacionamento " + *rel_id + " da aba \"" + sheet_name +
                                 "\" ausente em " + pkg.path());
    }
    // Both parts are optional; the first internal target of each kind is used.
    parts.strings = target_of_type(rels, RelationshipKind::shared_strings);
    parts.styles = target_of_type(rels, RelationshipKind::styles);
    return parts;
}

}  // namespace quinzenas::spreadsheet
