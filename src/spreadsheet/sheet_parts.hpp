#pragma once
#include <optional>
#include <string>

#include "package/package_reader.hpp"
#include "package/part_name.hpp"
#include "package/xml.hpp"

namespace quinzenas::spreadsheet {

// The workbook part: the main document of the package's relationships, parsed and checked to be
// a SpreadsheetML workbook.
struct WorkbookPart {
    package::PartName name;
    package::XmlDoc doc;
};
WorkbookPart read_workbook_part(const package::PackageReader& pkg);

// The parts one worksheet is read with.
struct SheetParts {
    package::PartName sheet;                   // the worksheet part
    std::optional<package::PartName> strings;  // the shared strings part, if any
    std::optional<package::PartName> styles;   // the styles part, if any
};

// The worksheet named exactly `sheet_name` in the workbook's sheet list, reached through the
// workbook's relationships like its shared strings and styles. Throws when there is no such
// sheet or it holds no cells (a chart sheet, an external target).
SheetParts locate_sheet(const package::PackageReader& pkg, const WorkbookPart& workbook,
                        const std::string& sheet_name);

}  // namespace quinzenas::spreadsheet
