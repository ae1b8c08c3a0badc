/*
 * Renders outside text for messages. append_shown walks the value character by character with
 * utf8_length. It copies the first max characters and escapes control characters and bad bytes as
 * \xHH, while counting every character. bounded puts that between the marks and adds "[...]" and
 * the full length when the count passes MAX_QUOTED_CHARS.
 */
#include "core/quote.hpp"

#include "core/text.hpp"

namespace quinzenas::core {

namespace {

void append_escape(std::string& out, unsigned char b) {
    out += "\\x";
    // High nibble, then low nibble: byte 0x1B gives "\x1B".
    out += HEX_DIGITS[b >> 4];
    out += HEX_DIGITS[b & 0xF];
}

// Appends the first `max` characters of `s`, escaped; returns how many characters `s` has.
std::size_t append_shown(std::string& out, std::string_view s, std::size_t max) {
    std::size_t chars = 0;
    // Counting goes on past max so the full length is known; each invalid byte counts as one
    // character.
    for (std::size_t at = 0; at < s.size(); ++chars) {
        const std::size_t n = utf8_length(s, at);
        const bool keep = chars < max;
        const unsigned char b = static_cast<unsigned char>(s[at]);
        if (n == 0) {
            if (keep) append_escape(out, b);
            ++at;
            continue;
        }
        if (keep) {
            if (n == 1 && (b < 0x20 || b == 0x7F)) {
                append_escape(out, b);
            } else if (n == 2 && b == 0xC2 && static_cast<unsigned char>(s[at + 1]) < 0xA0) {
                append_escape(out, static_cast<unsigned char>(s[at + 1]));  // C1 control
            } else {
                out.append(s, at, n);
            }
        }
        at += n;
    }
    return chars;
}

std::string bounded(std::string_view value, const std::string& open, const std::string& close) {
    std::string out = open;
    const std::size_t chars = append_shown(out, value, MAX_QUOTED_CHARS);
    if (chars > MAX_QUOTED_CHARS) {
        out += "[...]" + close + " (cortado: " + std::to_string(chars) + " caracteres)";
    } else {
        out += close;
    }
    return out;
}

}  // namespace

std::string quote(std::string_view value, char mark) {
    return bounded(value, std::string(1, mark), std::string(1, mark));
}

std::string shown(std::string_view value) { return bounded(value, "", ""); }

std::string quote_start(std::string_view start, char mark) {
    std::string out(1, mark);
    // The returned count is not used: the start is always marked as cut, however short it is.
    append_shown(out, start, MAX_QUOTED_CHARS);
    return out + "[...]" + mark;
}

}  // namespace quinzenas::core
