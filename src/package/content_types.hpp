#pragma once
#include <string>
#include <unordered_map>

#include "package/part_name.hpp"
#include "package/xml.hpp"

namespace quinzenas::package {

inline constexpr const char* CONTENT_TYPES_PART = "[Content_Types].xml";

// The content types of a package ([Content_Types].xml): a part's type is its override, found by
// the part's canonical name, else the default of its extension, compared without regard to case.
// New entries are added to the markup, which is written out again only when it changed.
struct ContentTypes {
    XmlDoc doc;
    std::unordered_map<std::string, std::string> defaults;  // extension (lower case) -> type
    PartMap<std::string> overrides;
    bool changed = false;
};

// Reads the content types part; `what` names it in the errors.
ContentTypes read_content_types(std::string_view markup, const std::string& what);

// The part's content type, or "".
std::string type_of(const ContentTypes& types, const PartName& part);

void add_override(ContentTypes& types, const PartName& part, const std::string& type);
void add_default(ContentTypes& types, const std::string& extension, const std::string& type);

}  // namespace quinzenas::package
