#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "spreadsheet/cell.hpp"

namespace quinzenas::spreadsheet {

// The cells a reader takes from a sheet: columns `first_column` to `last_column` (counted from 1)
// of the rows from `first_row` on, but for the columns `gap_first` to `gap_last` when `gap_first`
// is not 0 (columns between two blocks that the reader wants, which it does not look at).
struct CellWindow {
    std::size_t first_row = 1;
    std::size_t first_column = 1;
    std::size_t last_column = 1;
    std::size_t gap_first = 0;
    std::size_t gap_last = 0;
};

// Streams the stored values of the worksheet named `sheet_name` (exact match) of the .xlsx at
// `path`. `on_row` is called once per row element present in the sheet from `window.first_row`
// on, in sheet order, with the 1-based row number and the cell values of columns A to
// `window.last_column` (index 0 is column A), empty cells and those left of the window or in its
// gap as std::monostate. Only the cells of the window are looked at: nothing outside it can fail.
// Throws std::runtime_error when the file is no readable workbook or the sheet does not exist,
// and for a cell of the window whose value its type cannot hold or whose text is longer than a
// cell can hold, naming the cell with what `column_role` says its column (counted from 1) holds;
// a cell whose style the workbook does not have is a damaged workbook, a core::Stop.
void read_sheet(
    const std::string& path, const std::string& sheet_name, const CellWindow& window,
    const std::function<void(std::size_t row, const std::vector<CellValue>& cells)>& on_row,
    const std::function<std::string(std::size_t column)>& column_role = {});

}  // namespace quinzenas::spreadsheet
