#include "presentation/properties.hpp"

namespace quinzenas::presentation {

using namespace package;

namespace {

constexpr const char* NS_EXTENDED_PROPS =
    "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties";
constexpr const char* REL_EXTENDED_PROPS =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties";

}  // namespace

void update_slide_count(Presentation& prs) {
    const std::optional<Relationship> props = prs.pkg.find_relationship("", REL_EXTENDED_PROPS);
    if (!props || !prs.pkg.has_part(props->target_part)) return;
    xmlNode* count =
        first_child(root(prs.pkg.edit_part(props->target_part)), NS_EXTENDED_PROPS, "Slides");
    if (!count) return;
    set_text(count, std::to_string(slide_id_entries(prs).size()));
}

}  // namespace quinzenas::presentation
