#pragma once
#include <optional>
#include <string>
#include <vector>

#include "package/package_reader.hpp"
#include "package/xml.hpp"
#include "spreadsheet/cell_dates.hpp"

namespace quinzenas::spreadsheet {

// The date system of a workbook part (its workbookPr/@date1904): true for the 1904 system.
// `path` names the workbook file in the error for a value that is no truth value.
bool uses_1904_dates(xmlNode* workbook, const std::string& path);

// The kind of number format of every cell style, by the style's index (a cell's s attribute):
// the custom formats of the styles part judged by their codes, the others by their built-in ids.
// A workbook without styles gives none.
std::vector<FormatKind> read_style_formats(const package::PackageReader& pkg,
                                           const std::optional<package::PartName>& styles_part);

}  // namespace quinzenas::spreadsheet
