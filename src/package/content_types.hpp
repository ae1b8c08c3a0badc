#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "package/part_name.hpp"
#include "package/xml.hpp"

namespace quinzenas::package {

inline constexpr const char* CONTENT_TYPES_PART = "[Content_Types].xml";

// The content types of a package ([Content_Types].xml): a part's type is its override, found by
// the part's canonical name, else the default of its extension, compared without regard to case.
// Entries added are kept apart from the markup read (a copy of a slide adds several, so they are
// held as small records, each type once) and written after it when the part is saved again.
struct ContentTypes {
    XmlDoc doc;
    std::unordered_map<std::string, std::string> defaults;  // extension (lower case) -> type
    PartMap<std::uint32_t> overrides;                       // -> index in `types`
    std::vector<std::string> types;                         // each type of an override once
    std::vector<std::pair<std::string, std::string>> added_defaults;     // extension, type
    std::vector<std::pair<std::string, std::uint32_t>> added_overrides;  // part, type index
    bool edited = false;  // an entry read was changed or removed
};

// Reads the content types part; `what` names it in the errors.
ContentTypes read_content_types(std::string_view markup, const std::string& what);

// The part's content type, or "".
std::string type_of(const ContentTypes& types, const PartName& part);

void add_override(ContentTypes& types, const PartName& part, const std::string& type);
void add_default(ContentTypes& types, const std::string& extension, const std::string& type);

// The part's override gets `type`: in place when it has one, added otherwise.
void set_override(ContentTypes& types, const PartName& part, const std::string& type);
// The part's override, if it has one, and the default of an extension go.
void remove_override(ContentTypes& types, const PartName& part);
void remove_default(ContentTypes& types, const std::string& extension);

// Entries were added, changed or removed since it was read.
bool changed(const ContentTypes& types);

// The content types part with the entries added.
std::string serialize_content_types(const ContentTypes& types);

}  // namespace quinzenas::package
