#pragma once
#include <string>

// libxml2's error record, known outside the parsers by name only.
struct _xmlError;

namespace quinzenas::package {

// The failure of a part that is no well-formed XML, alike for parts parsed whole and streamed:
// what it means for the planner, where the reader stopped (line and column) and the reader's own
// words. `what` names the part; `err` is the parser's last error, or null.
std::string malformed_xml_text(const std::string& what, const _xmlError* err, const char* fallback);

}  // namespace quinzenas::package
