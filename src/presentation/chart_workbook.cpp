/*
 * Builds the embedded .xlsx that holds a chart's table, as a zip made in memory. chart_workbook
 * gathers six parts: the content types, the package and workbook relationships, a workbook naming
 * its one sheet CHART_SHEET, that sheet, and a minimal style sheet. It hands them to zip_in_memory
 * in order. sheet lays out the cells that sheet_range's references point at, so the chart's
 * formulas and the worksheet agree.
 */
#include "presentation/chart_workbook.hpp"

#include <initializer_list>
#include <utility>

#include "core/number_text.hpp"
#include "core/text.hpp"
#include "package/vocabulary.hpp"
#include "package/xml.hpp"
#include "package/zip.hpp"

namespace quinzenas::presentation {

namespace {

using package::ContentKind;
using package::RelationshipKind;

// Put before every part; content_types, relationships and STYLES leave it out.
constexpr const char* XML_HEAD = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr const char* NS_MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// The workbook's content types part, after its XML declaration.
std::string content_types() {
    // The key carries the attribute name and the opening quote of its value: "Default
    // Extension=\"rels" gives <Default Extension="rels" ContentType="..."/>.
    const auto entry = [](const std::string& key, ContentKind kind) {
        return "<" + key + "\" ContentType=\"" + uri(kind) + "\"/>";
    };
    return std::string("<Types xmlns=\"") + package::NS_CONTENT_TYPES + "\">" +
           entry("Default Extension=\"rels", ContentKind::relationships) +
           entry("Default Extension=\"xml", ContentKind::xml) +
           entry("Override PartName=\"/xl/workbook.xml", ContentKind::workbook_main) +
           entry("Override PartName=\"/xl/worksheets/sheet1.xml", ContentKind::worksheet) +
           entry("Override PartName=\"/xl/styles.xml", ContentKind::workbook_styles) + "</Types>";
}

// A relationships part of the workbook, after its XML declaration: rId1, rId2... to `targets`,
// each with the type of its kind.
std::string relationships(std::initializer_list<std::pair<RelationshipKind, const char*>> targets) {
    std::string out = std::string("<Relationships xmlns=\"") + package::NS_RELATIONSHIPS + "\">";
    // The id is incremented before use, so the first target is rId1. The workbook's sheet names
    // rId1, so the worksheet must come first in its list.
    int id = 0;
    for (const auto& [kind, target] : targets) {
        out += "<Relationship Id=\"rId" + std::to_string(++id) + "\" Type=\"" + uri(kind) +
               "\" Target=\"" + target + "\"/>";
    }
    return out + "</Relationships>";
}

// The smallest style sheet spreadsheet programs take: one font, the two fills they require, one
// border, the normal style.
constexpr const char* STYLES =
    "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
    "</cellStyleXfs>"
    "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
    "</cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>";

// Columns count from 1, so column 2 and row 5 give "B5".
std::string cell_name(std::size_t column, std::size_t row) {
    return core::column_letters(column) + std::to_string(row);
}

void append_text_cell(std::string& out, std::size_t column, std::size_t row,
                      const std::string& text) {
    out += "<c r=\"" + cell_name(column, row) + "\" t=\"inlineStr\"><is><t>";
    package::append_escaped(out, text);
    out += "</t></is></c>";
}

// The dimension spans from A1 to the last cell: two series over three categories give A1:C4.
std::string sheet(const LineChart& chart) {
    const std::size_t last_row = chart.categories.size() + 1;
    const std::size_t last_column = chart.series.size() + 1;
    std::string out = XML_HEAD;
    out += std::string("<worksheet xmlns=\"") + NS_MAIN +
           "\"><dimension ref=\"A1:" + cell_name(last_column, last_row) +
           "\"/><sheetData><row r=\"1\">";
    append_text_cell(out, 1, 1, chart.category_heading);
    for (std::size_t s = 0; s < chart.series.size(); ++s) {
        append_text_cell(out, s + 2, 1, chart.series[s].name);
    }
    out += "</row>";
    for (std::size_t i = 0; i < chart.categories.size(); ++i) {
        const std::size_t row = i + 2;
        out += "<row r=\"" + std::to_string(row) + "\">";
        append_text_cell(out, 1, row, chart.categories[i]);
        for (std::size_t s = 0; s < chart.series.size(); ++s) {
            // at() throws std::out_of_range when a series has fewer values than there are
            // categories.
            const std::optional<double>& v = chart.series[s].values.at(i);
            // A gap gets no cell, matching the point the chart's cache leaves out.
            if (!v) continue;
            out +=
                "<c r=\"" + cell_name(s + 2, row) + "\"><v>" + core::number_text(*v) + "</v></c>";
        }
        out += "</row>";
    }
    out += "</sheetData></worksheet>";
    return out;
}

}  // namespace

// Each reference is absolute, so column 3 with rows 2 to 4 gives Planilha1!$C$2:$C$4.
std::string sheet_range(std::size_t column, std::size_t first_row, std::size_t last_row) {
    const std::string letters = core::column_letters(column);
    std::string out = std::string(CHART_SHEET) + "!$" + letters + "$" + std::to_string(first_row);
    if (last_row != first_row) out += ":$" + letters + "$" + std::to_string(last_row);
    return out;
}

// Relationship targets are relative to the part that owns them: xl/_rels/workbook.xml.rels names
// worksheets/sheet1.xml, which resolves to xl/worksheets/sheet1.xml. The sheet part carries its
// XML declaration already, so head is not added to it.
std::string chart_workbook(const LineChart& chart) {
    const std::string head = XML_HEAD;
    return package::zip_in_memory({
        {"[Content_Types].xml", head + content_types()},
        {"_rels/.rels",
         head + relationships({{RelationshipKind::office_document, "xl/workbook.xml"}})},
        {"xl/workbook.xml", head + "<workbook xmlns=\"" + NS_MAIN + "\" xmlns:r=\"" +
                                package::NS_R + "\"><sheets><sheet name=\"" + CHART_SHEET +
                                "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         head + relationships({{RelationshipKind::worksheet, "worksheets/sheet1.xml"},
                               {RelationshipKind::styles, "styles.xml"}})},
        {"xl/worksheets/sheet1.xml", sheet(chart)},
        {"xl/styles.xml",
         head + "<styleSheet xmlns=\"" + NS_MAIN + "\">" + STYLES + "</styleSheet>"},
    });
}

}  // namespace quinzenas::presentation
