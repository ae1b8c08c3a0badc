/*
 * A slide counts as hidden when its root's show attribute is "0" or "false"; when the attribute is
 * absent, it is shown.
 */
#include "presentation/hidden_slide.hpp"

#include <string>

namespace quinzenas::presentation {

bool is_hidden(const Slide& slide) {
    const std::string show = package::attr(package::root(slide.doc), "show").value_or("1");
    return show == "0" || show == "false";
}

}  // namespace quinzenas::presentation
