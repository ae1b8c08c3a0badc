#pragma once
#include <string>

#include "presentation/chart.hpp"

namespace quinzenas::presentation {

// The bytes of a small workbook (.xlsx) holding the chart's table on its one sheet, CHART_SHEET:
// the category heading and the series names in row 1, then a row per category, its text in
// column A and each series' value in the next columns (no cell where a series has a gap). It is
// what a presentation program opens to edit the chart's data.
std::string chart_workbook(const LineChart& chart);

// The spreadsheet reference of the cells the chart reads: column `column` (from 1) of CHART_SHEET
// from row `first_row` to `last_row`, as "Planilha1!$B$2:$B$5" (one cell: "Planilha1!$B$1").
std::string sheet_range(std::size_t column, std::size_t first_row, std::size_t last_row);

}  // namespace quinzenas::presentation
