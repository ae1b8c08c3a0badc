/*
 * Keeps the extended properties (the part the package root relates as extended properties) in line
 * with the deck: Slides is rewritten from the current slide id list, and HiddenSlides is raised by
 * the hidden slides the caller added. Each step is skipped when the part, the element or a
 * readable number is missing.
 */
#include "presentation/properties.hpp"

#include <optional>
#include <string>

#include "core/text.hpp"
#include "package/package.hpp"
#include "package/vocabulary.hpp"

namespace quinzenas::presentation {

using namespace package;

namespace {

constexpr const char* NS_EXTENDED_PROPS =
    "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties";

}  // namespace

void update_slide_count(Presentation& prs, std::size_t hidden_added) {
    const std::optional<Relationship> props =
        prs.pkg->find_relationship(PartName(), uri(RelationshipKind::extended_properties));
    if (!props || !prs.pkg->has_part(props->target_part)) return;
    xmlNode* top = root(prs.pkg->edit_part(props->target_part));
    if (xmlNode* count = first_child(top, NS_EXTENDED_PROPS, "Slides")) {
        set_text(count, std::to_string(slide_id_entries(prs).size()));
    }
    xmlNode* hidden = first_child(top, NS_EXTENDED_PROPS, "HiddenSlides");
    if (!hidden || hidden_added == 0) return;
    // A HiddenSlides text that is not a whole number is left as it is; with "3" and two hidden
    // slides added it becomes "5".
    const std::optional<std::size_t> before = core::number_in<std::size_t>(text_of(hidden));
    if (!before) return;
    set_text(hidden, std::to_string(*before + hidden_added));
}

}  // namespace quinzenas::presentation
