/*
 * Writes numbers with std::to_chars, which ignores the locale; a double's shortest form fits 32
 * bytes, a long long's 24.
 */
#include "core/number_text.hpp"

#include <charconv>

namespace quinzenas::core {

std::string number_text(double v) {
    char buf[32];
    const auto result = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, result.ptr);
}

void append_integer(std::string& out, long long v) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, v);
    out.append(digits, result.ptr);
}

}  // namespace quinzenas::core
