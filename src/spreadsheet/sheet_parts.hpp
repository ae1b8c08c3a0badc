#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "package/part_name.hpp"
#include "package/xml.hpp"
#include "package/zip.hpp"

namespace quinzenas::spreadsheet {

// An open workbook archive with its parts, indexed once: relationships parts and their targets
// are found among them.
struct Archive {
    const package::ZipReader& z;
    package::PartIndex parts;
};

// The entry of a part named as its relationship resolved it; throws when there is none.
std::uint64_t part_entry(const package::ZipReader& z, const std::string& name);
std::string read_part(const package::ZipReader& z, const std::string& name);

// The workbook part: the main document of the package's relationships, parsed and checked to be
// a SpreadsheetML workbook.
struct WorkbookPart {
    std::string name;
    package::XmlDoc doc;
};
WorkbookPart read_workbook_part(const Archive& a);

// The parts one worksheet is read with.
struct SheetParts {
    std::string sheet;    // the worksheet part
    std::string strings;  // the shared strings part, or ""
    std::string styles;   // the styles part, or ""
};

// The worksheet named exactly `sheet_name` in the workbook's sheet list, reached through the
// workbook's relationships like its shared strings and styles. Throws when there is no such
// sheet or it holds no cells (a chart sheet, an external target).
SheetParts locate_sheet(const Archive& a, const WorkbookPart& workbook,
                        const std::string& sheet_name);

}  // namespace quinzenas::spreadsheet
