#include "presentation/chart_workbook.hpp"

#include "core/number_text.hpp"
#include "core/text.hpp"
#include "package/xml.hpp"
#include "package/zip.hpp"

namespace quinzenas::presentation {

namespace {

constexpr const char* XML_HEAD = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr const char* NS_MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

constexpr const char* CONTENT_TYPES =
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" "
    "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "</Types>";

constexpr const char* PACKAGE_RELS =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/></Relationships>";

constexpr const char* WORKBOOK_RELS =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/></Relationships>";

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

std::string cell_name(std::size_t column, std::size_t row) {
    return core::column_letters(column) + std::to_string(row);
}

void append_text_cell(std::string& out, std::size_t column, std::size_t row,
                      const std::string& text) {
    out += "<c r=\"" + cell_name(column, row) + "\" t=\"inlineStr\"><is><t>";
    package::append_escaped(out, text);
    out += "</t></is></c>";
}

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
            const std::optional<double>& v = chart.series[s].values.at(i);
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

std::string sheet_range(std::size_t column, std::size_t first_row, std::size_t last_row) {
    const std::string letters = core::column_letters(column);
    std::string out = std::string(CHART_SHEET) + "!$" + letters + "$" + std::to_string(first_row);
    if (last_row != first_row) out += ":$" + letters + "$" + std::to_string(last_row);
    return out;
}

std::string chart_workbook(const LineChart& chart) {
    const std::string head = XML_HEAD;
    return package::zip_in_memory({
        {"[Content_Types].xml", head + CONTENT_TYPES},
        {"_rels/.rels", head + PACKAGE_RELS},
        {"xl/workbook.xml", head + "<workbook xmlns=\"" + NS_MAIN + "\" xmlns:r=\"" +
                                package::NS_R + "\"><sheets><sheet name=\"" + CHART_SHEET +
                                "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels", head + WORKBOOK_RELS},
        {"xl/worksheets/sheet1.xml", sheet(chart)},
        {"xl/styles.xml",
         head + "<styleSheet xmlns=\"" + NS_MAIN + "\">" + STYLES + "</styleSheet>"},
    });
}

}  // namespace quinzenas::presentation
