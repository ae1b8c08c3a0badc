#include "deck/duplicate.hpp"

namespace quinzenas::deck {

presentation::Slide duplicate_slide(presentation::Presentation& prs, std::size_t source_index) {
    return presentation::copy_slide(prs, presentation::slide_at(prs, source_index));
}

}  // namespace quinzenas::deck
