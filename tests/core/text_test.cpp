/*
 * Checks the text helpers: number_in parses a whole text into the asked type or gives nothing, the
 * UTF-8 checks reject overlong, surrogate, out-of-range and cut-short sequences, and the small
 * helpers touch only ASCII.
 */
#include "core/text.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace quinzenas::core {
namespace {

TEST(Text, NumberInTakesOnlyAWholeTextThatFits) {
    struct Case {
        std::string_view text;
        std::optional<long long> value;
    };
    const Case CASES[] = {
        {"0", 0},
        {"42", 42},
        {"-7", -7},
        {"9223372036854775807", 9223372036854775807LL},
        {"", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"12a", std::nullopt},
        {"1.5", std::nullopt},
        {"9223372036854775808", std::nullopt},  // does not fit
    };
    // No leading plus, no white space and no trailing characters are accepted, and one past the
    // largest value gives nullopt.
    for (const Case& c : CASES) EXPECT_EQ(number_in<long long>(c.text), c.value) << c.text;
    EXPECT_EQ(number_in<std::uint32_t>("4294967295"), 4294967295u);
    EXPECT_EQ(number_in<std::uint32_t>("4294967296"), std::nullopt);
    // An unsigned target refuses a minus sign instead of wrapping it.
    EXPECT_EQ(number_in<std::uint32_t>("-1"), std::nullopt);
    EXPECT_EQ(number_in<double>("1e3"), 1000.0);
    // A double that overflows is refused rather than becoming infinity.
    EXPECT_EQ(number_in<double>("1e400"), std::nullopt);
}

TEST(Text, Utf8LengthAcceptsOnlyWellFormedCharacters) {
    struct Case {
        std::string_view bytes;
        std::size_t length;  // of the character at the start; 0 when there is none
    };
    const Case CASES[] = {
        {"a", 1},
        {"\xC3\xA9", 2},          // é
        {"\xE2\x82\xAC", 3},      // €
        {"\xF0\x9F\x98\x80", 4},  // an emoji
        {"\x80", 0},              // a continuation byte alone
        {"\xC0\xAF", 0},          // overlong "/"
        {"\xE0\x80\xAF", 0},      // overlong, three bytes
        {"\xF0\x8F\xBF\xBF", 0},  // overlong, four bytes (U+FFFF)
        {"\xED\xA0\x80", 0},      // a surrogate half
        {"\xF4\x90\x80\x80", 0},  // past U+10FFFF
        {"\xE2\x82", 0},          // cut short
        {"\xFF", 0},
    };
    // The second argument is the offset of the character measured; every case measures at 0.
    for (const Case& c : CASES) EXPECT_EQ(utf8_length(c.bytes, 0), c.length) << c.length;
    EXPECT_EQ(first_bad_utf8("cora\xC3\xA7\xC3\xA3o"), std::string_view::npos);
    // 0xE9 starts a three-byte sequence but 'z' cannot continue it, so offset 2 is reported.
    EXPECT_EQ(first_bad_utf8("ab\xE9z"), 2u);  // é in Windows-1252
    // A lone lead byte after a whole character is reported at its own offset.
    EXPECT_EQ(first_bad_utf8("\xC3\xA9\xC3"), 2u);
}

TEST(Text, SmallHelpers) {
    EXPECT_EQ(ascii_lower('A'), 'a');
    EXPECT_EQ(ascii_lower('z'), 'z');
    EXPECT_EQ(ascii_lower('%'), '%');
    EXPECT_EQ(ascii_lower('\xC3'), '\xC3');  // bytes of other characters stay

    EXPECT_EQ(trim_ascii_space(" \t\r\n\v\f12 \n"), "12");
    EXPECT_EQ(trim_ascii_space("   "), "");
    EXPECT_EQ(trim_ascii_space("a b"), "a b");
    EXPECT_EQ(trim_ascii_space("\xC2\xA0x"), "\xC2\xA0x");  // only ASCII white space

    const std::pair<std::size_t, std::string_view> COLUMNS[] = {
        {1, "A"},   {2, "B"},    {26, "Z"},    {27, "AA"},     {52, "AZ"},
        {53, "BA"}, {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"}, {0, ""},
    };
    // Letters count from 1 with no zero digit: 27 is 1*26+1, so AA; 703 is 26*26+26+1, so AAA; 0
    // gives an empty text.
    for (const auto& [column, letters] : COLUMNS) EXPECT_EQ(column_letters(column), letters);

    EXPECT_EQ(hex_digit_value('0'), 0);
    EXPECT_EQ(hex_digit_value('9'), 9);
    EXPECT_EQ(hex_digit_value('a'), 10);
    EXPECT_EQ(hex_digit_value('F'), 15);
    EXPECT_EQ(hex_digit_value('g'), -1);
    EXPECT_EQ(hex_digit_value('/'), -1);
    // Each entry of HEX_DIGITS must map back to its index.
    for (int v = 0; v < 16; ++v) EXPECT_EQ(hex_digit_value(HEX_DIGITS[v]), v);
}

}  // namespace
}  // namespace quinzenas::core
