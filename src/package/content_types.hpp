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
class ContentTypes {
  public:
    ContentTypes() = default;
    // Reads the content types part; `what` names it in the errors.
    static ContentTypes read(std::string_view markup, const std::string& what);

    // The part's content type, or "".
    std::string type_of(const PartName& part) const;
    // The part's own type, if it has an override.
    const std::string* override_of(const PartName& part) const;

    void add_override(const PartName& part, const std::string& type);
    void add_default(const std::string& extension, const std::string& type);
    // The part's override gets `type`: in place when it has one, added otherwise.
    void set_override(const PartName& part, const std::string& type);
    // The part's override, if it has one, goes; so does the default of an extension.
    void remove_override(const PartName& part);
    void remove_default(const std::string& extension);

    // Entries were added, changed or removed since it was read.
    bool changed() const {
        return edited_ || !added_defaults_.empty() || !added_overrides_.empty();
    }

    // The content types part with the entries added.
    std::string xml() const;

  private:
    std::uint32_t type_index(const std::string& type);
    // The Override elements read for `part`.
    std::vector<xmlNode*> override_elements(const PartName& part) const;

    XmlDoc doc_;
    std::unordered_map<std::string, std::string> defaults_;  // extension (lower case) -> type
    PartMap<std::uint32_t> overrides_;                       // -> index in `types_`
    std::vector<std::string> types_;                         // each type of an override once
    std::vector<std::pair<std::string, std::string>> added_defaults_;     // extension, type
    std::vector<std::pair<std::string, std::uint32_t>> added_overrides_;  // "/" part, type
    bool edited_ = false;  // an entry read was changed or removed
};

}  // namespace quinzenas::package
