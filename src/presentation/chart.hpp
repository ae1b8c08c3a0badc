#pragma once
#include <optional>
#include <string>
#include <vector>

#include "presentation/presentation.hpp"

namespace quinzenas::presentation {

// One line of a chart: its name (the legend's words), its colour (six hexadecimal digits) and a
// value per category, none where the line has a gap.
struct ChartSeries {
    std::string name;
    std::string rgb;
    std::vector<std::optional<double>> values;
};

// A line chart with markers over text categories, its value axis from 0 to 100 per cent, with a
// legend: the table of its data, as the chart's caches and its embedded workbook hold it.
struct LineChart {
    std::string category_heading;         // the heading of the categories' column
    std::vector<std::string> categories;  // one per point, in order
    std::vector<ChartSeries> series;
};

// The sheet of the embedded workbook that holds the chart's table, and the cells the chart reads
// there: the categories in column A from row 2, each series in the next column, its name in row 1.
inline constexpr const char* CHART_SHEET = "Planilha1";

// The markup of the chart part (c:chartSpace): the chart's values in its caches, its series in
// their own colours (not the theme's), a gap shown as a gap, and its data in the embedded
// workbook related by `workbook_rid`.
std::string chart_markup(const LineChart& chart, const std::string& workbook_rid);

// Where a graphic frame lies on its slide, in EMU.
struct FrameBox {
    long long x = 0, y = 0, cx = 0, cy = 0;
};

// Adds the chart to the package as a chart part (ppt/charts/chartN.xml) with its embedded
// workbook (ppt/embeddings/), their content types and relationships, and relates it from
// `slide`; returns the slide's relationship id for the chart.
std::string add_chart(Presentation& prs, const Slide& slide, const LineChart& chart);

// The markup of a graphic frame (p:graphicFrame) showing the chart of the slide's relationship
// `chart_rid`, with shape id `id` and name `name`, declaring its own namespaces, appended to
// `out`.
void append_chart_frame(std::string& out, long long id, const std::string& name,
                        const FrameBox& box, const std::string& chart_rid);

}  // namespace quinzenas::presentation
