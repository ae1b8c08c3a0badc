/*
 * Checks the three pieces a line chart is written as: the chart part's markup, the embedded
 * workbook that holds its table, and the graphic frame that places it on a slide. The markup and
 * the workbook go through schema checks that return a list of problems, so an empty list means
 * they pass. The rest is checked by searching for fragments of the expected text. CHART drives the
 * first two tests, and its second series lacks its last two values.
 */
#include "presentation/chart.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "check/package_check.hpp"
#include "core/number_text.hpp"
#include "presentation/chart_workbook.hpp"
#include "spreadsheet/spreadsheet.hpp"
#include "support/files.hpp"

namespace quinzenas::presentation {
namespace {

// Two series over four categories, the second with a gap at the end; a name to escape.
const LineChart CHART = {
    "Quinzena",
    {"02", "03", "04", "05"},
    {{"Previsto", "C9862B", {0, 33.33, 66.67, 100}},
     {"Realizado <&>", "2F6DB5", {0, 12.5, std::nullopt, std::nullopt}}},
};

// The chart part must pass the chart schema and carry each fragment below. Series colours are
// written as given, and formulas point into the sheet, with categories in column A and the series
// in B and C. The series name is escaped, categories stay text such as "05", the axis runs from 0
// to 100, and blanks show as gaps.
TEST(Chart, PartIsValidWithItsValuesInTheCachesAndTheGapLeftOut) {
    const std::string markup = chart_markup(CHART, "rId7");
    EXPECT_EQ(test::check_markup(markup, "dml-chart.xsd", "chart1.xml"),
              std::vector<std::string>{});
    for (const char* part :
         {"<c:lineChart>", "<c:marker><c:symbol val=\"circle\"/>", "<a:srgbClr val=\"C9862B\"/>",
          "<a:srgbClr val=\"2F6DB5\"/>", "<c:f>Planilha1!$A$2:$A$5</c:f>",
          "<c:f>Planilha1!$C$1</c:f>", "<c:v>Realizado &lt;&amp;&gt;</c:v>",
          "<c:pt idx=\"1\"><c:v>33.33</c:v></c:pt>", "<c:pt idx=\"3\"><c:v>05</c:v></c:pt>",
          "<c:max val=\"100\"/><c:min val=\"0\"/>", "<c:legend>", "<c:dispBlanksAs val=\"gap\"/>",
          "<c:externalData r:id=\"rId7\"><c:autoUpdate val=\"0\"/></c:externalData>"}) {
        EXPECT_NE(markup.find(part), std::string::npos) << part;
    }
    // No theme colour appears, only the explicit RGB values of the series.
    EXPECT_EQ(markup.find("schemeClr"), std::string::npos);
    // The second series holds points 0 and 1 only.
    const std::string actual = markup.substr(markup.find("<c:f>Planilha1!$C$2:$C$5</c:f>"));
    const std::string cache = actual.substr(0, actual.find("</c:numCache>"));
    // The point count still covers all four categories, while the missing values get no point at
    // all.
    EXPECT_NE(cache.find("<c:ptCount val=\"4\"/>"), std::string::npos);
    EXPECT_NE(cache.find("<c:pt idx=\"1\"><c:v>12.5</c:v></c:pt>"), std::string::npos);
    EXPECT_EQ(cache.find("idx=\"2\""), std::string::npos);
    EXPECT_EQ(cache.find("idx=\"3\""), std::string::npos);
}

// The embedded workbook must pass the workbook checks and come out byte for byte the same on a
// second call. Read back, it must hold the same table that the chart caches hold.
TEST(Chart, EmbeddedWorkbookIsValidAndHoldsTheSameTable) {
    const std::string bytes = chart_workbook(CHART);
    EXPECT_EQ(test::check_workbook(bytes, "planilha1.xlsx"), std::vector<std::string>{});
    // The same bytes every time.
    EXPECT_EQ(chart_workbook(CHART), bytes);

    test::TempDir tmp;
    const auto path = tmp.dir / "planilha1.xlsx";
    std::ofstream(path, std::ios::binary) << bytes;
    // Each row as "text|number|...": texts as they are, numbers as the shortest text, no cell as
    // nothing.
    std::vector<std::string> rows;
    // Rows are rebuilt from the cells read. A cell that is neither text nor number adds only its
    // separator, so the row for "04" with a missing value reads "04|66.67|".
    spreadsheet::read_sheet(path.string(), CHART_SHEET, {1, 1, 3},
                            [&](std::size_t, const std::vector<spreadsheet::CellValue>& cells) {
                                std::string row;
                                for (const spreadsheet::CellValue& v : cells) {
                                    if (!row.empty()) row += "|";
                                    if (const auto* t = std::get_if<std::string>(&v)) row += *t;
                                    if (const auto* n = std::get_if<double>(&v)) {
                                        row += core::number_text(*n);
                                    }
                                }
                                rows.push_back(row);
                            });
    // Categories come back as text rather than numbers, and the series name is stored unescaped in
    // its cell.
    EXPECT_EQ(rows, (std::vector<std::string>{"Quinzena|Previsto|Realizado <&>", "02|0|0",
                                              "03|33.33|12.5", "04|66.67|", "05|100|"}));
}

// The frame takes its shape id, name, offset, extent and relationship id straight from the
// arguments: here id 2, offset 10,20 and extent 300 by 400.
TEST(Chart, FrameNamesTheChartWhereItLies) {
    std::string out;
    append_chart_frame(out, 2, "Curva S", {10, 20, 300, 400}, "rId3");
    for (const char* part :
         {"<p:cNvPr id=\"2\" name=\"Curva S\"/>",
          "<a:off x=\"10\" y=\"20\"/><a:ext cx=\"300\" cy=\"400\"/>", "r:id=\"rId3\""}) {
        EXPECT_NE(out.find(part), std::string::npos) << part;
    }
}

}  // namespace
}  // namespace quinzenas::presentation
