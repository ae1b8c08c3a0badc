/*
 * Reads what a cell reader needs from a workbook package: whether the workbook part counts dates
 * in the 1904 system, and the number-format kind of each cell style. Styles are read in cellXfs
 * order, so a cell's s attribute indexes the result directly. Custom numFmt codes take precedence
 * over the built-in table for the same id.
 */
#include "spreadsheet/workbook_styles.hpp"

#include <map>
#include <optional>
#include <stdexcept>

#include "core/text.hpp"
#include "spreadsheet/sheet_parts.hpp"
#include "spreadsheet/spreadsheetml.hpp"

namespace quinzenas::spreadsheet {

using namespace package;

namespace {

// Accepts only the four XML Schema boolean spellings. Anything else, such as "TRUE" or " 1",
// throws naming `what`.
bool xml_boolean(const std::string& text, const std::string& what) {
    if (text == "1" || text == "true") return true;
    if (text == "0" || text == "false") return false;
    throw std::runtime_error("valor logico invalido em " + what + ": \"" + text + "\"");
}

}  // namespace

bool uses_1904_dates(xmlNode* workbook, const std::string& path) {
    if (xmlNode* pr = first_main_child(workbook, "workbookPr")) {
        if (std::optional<std::string> v = attr(pr, "date1904")) {
            return xml_boolean(*v, "date1904 de " + path);
        }
    }
    // With no workbookPr or no date1904 attribute, the workbook uses the 1900 system.
    return false;
}

std::vector<FormatKind> read_style_formats(const ZipReader& z, const std::string& styles_part) {
    if (styles_part.empty()) return {};
    XmlDoc doc = parse_xml(read_part(z, styles_part), styles_part + " em " + z.path);
    xmlNode* sheet = root(doc.get());
    if (!is_main(sheet, "styleSheet")) {
        throw std::runtime_error("estilos invalidos em " + z.path + ": " + styles_part);
    }
    // A missing numFmtId counts as 0. Text that is not a number, or is negative, throws.
    const auto format_id = [&](xmlNode* node) {
        const std::string text = attr(node, "numFmtId").value_or("0");
        const std::optional<long> id = core::number_in<long>(text);
        if (!id || *id < 0) {
            throw std::runtime_error("numFmtId invalido em " + styles_part + " de " + z.path +
                                     ": \"" + text + "\"");
        }
        return *id;
    };
    // Keyed by id, so a later numFmt with the same id replaces an earlier one.
    std::map<long, FormatKind> custom;
    for (xmlNode* f : main_children(first_main_child(sheet, "numFmts"), "numFmt")) {
        custom[format_id(f)] = format_code_kind(attr(f, "formatCode").value_or(""));
    }
    std::vector<FormatKind> kinds;
    // The index in `kinds` is the style index: the third xf gives kinds[2].
    for (xmlNode* xf : main_children(first_main_child(sheet, "cellXfs"), "xf")) {
        const long id = format_id(xf);
        const auto found = custom.find(id);
        kinds.push_back(found != custom.end() ? found->second : builtin_format_kind(id));
    }
    return kinds;
}

}  // namespace quinzenas::spreadsheet
