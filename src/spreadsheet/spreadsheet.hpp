#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "spreadsheet/cell.hpp"

namespace quinzenas::spreadsheet {

// Streams the stored values of the worksheet named `sheet_name` (exact match) of the .xlsx at
// `path`. `on_row` is called once per row element present in the sheet, in sheet order, with the
// 1-based row number and the cell values of columns A onwards (index 0 is column A), at least
// `columns` entries, empty cells as std::monostate. Throws std::runtime_error when the file is no
// readable workbook or the sheet does not exist, and for a cell of the first `columns` whose
// value its type cannot hold or whose text is longer than a cell can hold, naming the cell with
// what `column_role` says its column (counted from 1) holds.
void read_sheet(
    const std::string& path, const std::string& sheet_name, std::size_t columns,
    const std::function<void(std::size_t row, const std::vector<CellValue>& cells)>& on_row,
    const std::function<std::string(std::size_t column)>& column_role = {});

}  // namespace quinzenas::spreadsheet
