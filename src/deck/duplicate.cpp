#include "deck/duplicate.hpp"

namespace quinzenas::deck {

ooxml::Slide duplicate_slide(ooxml::Presentation& prs, std::size_t source_index) {
    return ooxml::copy_slide(prs, ooxml::slide_at(prs, source_index));
}

}  // namespace quinzenas::deck
