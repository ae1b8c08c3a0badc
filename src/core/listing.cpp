/*
 * Joins at most MAX_LISTED items as indented lines: with 25 items, 20 show and then "e mais 5".
 */
#include "core/listing.hpp"

namespace quinzenas::core {

std::string listing(const std::vector<std::string>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size() && i < MAX_LISTED; ++i) out += "\n  " + items[i];
    if (items.size() > MAX_LISTED) out += "\n  e mais " + std::to_string(items.size() - MAX_LISTED);
    return out;
}

}  // namespace quinzenas::core
