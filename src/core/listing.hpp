#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace quinzenas::core {

// Most items a diagnostic lists one by one; the rest are counted.
inline constexpr std::size_t MAX_LISTED = 20;

// The items as indented lines, each after a line break: at most MAX_LISTED of them, then
// "e mais N" for the ones left out.
std::string listing(const std::vector<std::string>& items);

}  // namespace quinzenas::core
