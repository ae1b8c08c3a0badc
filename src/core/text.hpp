#pragma once
#include <charconv>
#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace quinzenas::core {

// The number that the whole of `text` is, in decimal: nullopt when `text` is empty, holds
// anything besides the number (white space, a "+") or names a number that `T` cannot hold.
template <class T>
requires std::integral<T> || std::floating_point<T> std::optional<T> number_in(
    std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || stop != end) return std::nullopt;
    return value;
}

// The length of the well-formed UTF-8 character that starts at `at` (1 to 4), or 0 when the bytes
// there are none: no overlong forms, no surrogates, nothing past U+10FFFF, nothing cut short.
std::size_t utf8_length(std::string_view s, std::size_t at);

// The offset of the first byte of `s` that is not part of a well-formed UTF-8 character, or npos.
std::size_t first_bad_utf8(std::string_view s);

// ASCII letters in lower case; every other byte as it is.
constexpr char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Space, tab, line feed, vertical tab, form feed, carriage return.
constexpr bool is_ascii_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// `s` without the ASCII white space at either end.
std::string_view trim_ascii_space(std::string_view s);

// The letters of a spreadsheet column counted from 1: "A", "Z", "AA", "XFD".
std::string column_letters(std::size_t column);

// The hexadecimal digits, upper case, by value.
inline constexpr char HEX_DIGITS[] = "0123456789ABCDEF";

// The value of a hexadecimal digit of either case, or -1.
constexpr int hex_digit_value(char c) {
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : -1;
}

}  // namespace quinzenas::core
