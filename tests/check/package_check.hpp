#pragma once
#include <libxml/tree.h>

#include <source_location>
#include <string>
#include <vector>

namespace quinzenas::test {

// Checks a presentation package and returns its problems, each as "<part>: <what is wrong>";
// an empty list means the package is clean.
//
// Schemas (from the schemas folder the test binary is built with): the main part (found through
// the package's officeDocument relationship) and every slide against pml.xsd, every chart part
// against dml-chart.xsd, after the markup-compatibility pre-pass; every embedded workbook
// (.xlsx) as check_workbook checks it; [Content_Types].xml against opc-contentTypes.xsd; every
// .rels part against opc-relationships.xsd. When the folder is missing, schema validation is
// skipped with one note on stderr, unless the environment variable CI is set: then it is a problem.
//
// Package rules the schemas do not see: every part has a content type, no Default or Override is
// given twice and no Override names a missing part; relationship ids are unique per part and
// every internal target exists; every attribute in the relationships namespace resolves in its
// part's relationships; slide ids are unique and within 256..2147483647 and no slide is listed
// twice; the section list, when there is one, holds every slide once and in the order of the
// slide id list; shape ids are unique within each slide, through groups and within each branch
// of an mc:AlternateContent (ids inside a shape's content, such as the fallback picture of an
// embedded object, are not counted); every shape a slide's animations name (p:spTgt, media nodes,
// the build list) is a shape of that slide; a part that belongs to one slide (chart, SmartArt part,
// embedded object or package, VML drawing, tags, comments, notes slide, content part, control,
// and every part these reach but media) is reached from one slide only; a SmartArt data part's
// dsp:dataModelExt/@relId names its slide's relationship to a diagram drawing; docProps/app.xml
// gives the right number of slides; no two media parts hold the same bytes; the main part is
// typed as a presentation (.pptx), and no part, content type or relationship is a VBA project's.
std::vector<std::string> check_package(const std::string& pptx_path);

// The same with another schemas folder.
std::vector<std::string> check_package(const std::string& pptx_path,
                                       const std::string& schemas_dir);

// An embedded workbook (.xlsx), given as its bytes, checked as the deck's embedded workbooks are:
// content types, relationships and references to them, its main part and worksheets against
// sml.xsd; each problem named "<name>!<part>: ...".
std::vector<std::string> check_workbook(const std::string& xlsx_bytes, const std::string& name);

// Markup validated against the schema `xsd` of the schemas folder (dml-chart.xsd, sml.xsd), after
// the markup-compatibility pre-pass; each problem named "<name> (<xsd>): ...".
std::vector<std::string> check_markup(const std::string& markup, const char* xsd,
                                      const std::string& name);

// Reports each problem of the package as a GoogleTest failure at the caller's line.
void expect_clean_package(const std::string& path,
                          std::source_location where = std::source_location::current());

// The markup-compatibility pre-pass run on a part before it is validated, in place: drops mc:*
// attributes; replaces each mc:AlternateContent by the children of its mc:Fallback, or drops it
// when it has none; drops attributes whose namespace is neither an ECMA-376 one
// (http://schemas.openxmlformats.org/...) nor the xml namespace; drops elements in
// http://schemas.microsoft.com/ namespaces, except inside an ext of an extLst, where the schemas
// accept any element.
void strip_markup_compatibility(xmlDoc* doc);

}  // namespace quinzenas::test
