/*
 * Checks quote, which puts a value between quotes, keeps printable text and well-formed UTF-8 as
 * it is, writes control bytes and bytes that are no UTF-8 as \xHH, and cuts long values with a
 * note of their length; shown escapes the same way without adding quotes.
 */
#include "core/quote.hpp"

#include <gtest/gtest.h>

namespace quinzenas::core {
namespace {

TEST(Quote, ShowsShortValuesWholeAndEscapesWhatAConsoleWouldObey) {
    struct Case {
        std::string value;
        std::string shown;
    };
    // The C1 case expects one escape for the character, not one for each of its two bytes.
    const Case CASES[] = {
        {"", "\"\""},
        {"Quadrante 1", "\"Quadrante 1\""},
        {"a\x1B[2Jb", "\"a\\x1B[2Jb\""},
        {std::string("a\0b", 3), "\"a\\x00b\""},
        {"linha\nnova\t", "\"linha\\x0Anova\\x09\""},
        {"\x7F", "\"\\x7F\""},
        {"\xC2\x9B"
         "31m",
         "\"\\x9B31m\""},                                        // C1 control in UTF-8
        {"cora\xC3\xA7\xC3\xA3o", "\"cora\xC3\xA7\xC3\xA3o\""},  // accents stay
        {"\xFF\xC3", "\"\\xFF\\xC3\""},                          // bytes that are no UTF-8
        {"\xE2\x82", "\"\\xE2\\x82\""},                          // a sequence cut short
    };
    for (const Case& c : CASES) EXPECT_EQ(quote(c.value), c.shown) << c.shown;
    // The second argument sets the quote character.
    EXPECT_EQ(quote("x", '\''), "'x'");
    EXPECT_EQ(shown("a\x1B"), "a\\x1B");
}

TEST(Quote, CutsLongValuesAndSaysHowLongTheyWere) {
    EXPECT_EQ(quote(std::string(MAX_QUOTED_CHARS, 'a')),
              "\"" + std::string(MAX_QUOTED_CHARS, 'a') + "\"");
    EXPECT_EQ(quote(std::string(32767, 'b')),
              "\"" + std::string(MAX_QUOTED_CHARS, 'b') + "[...]\" (cortado: 32767 caracteres)");
    // Characters, not bytes, are counted: 81 two-byte letters are cut after 80 of them.
    std::string accents;
    for (int i = 0; i < 81; ++i) accents += "\xC3\xA9";
    const std::string q = quote(accents);
    // Offset 1 skips the opening quote; 160 bytes are exactly the first 80 two-byte letters, none
    // split.
    EXPECT_EQ(q.substr(1, 160), accents.substr(0, 160));
    EXPECT_NE(q.find("(cortado: 81 caracteres)"), std::string::npos) << q;
}

}  // namespace
}  // namespace quinzenas::core
