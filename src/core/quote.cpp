#include "core/quote.hpp"

namespace quinzenas::core {

namespace {

// The length of the UTF-8 sequence that starts at `at`, or 0 when the bytes there are none.
std::size_t utf8_length(std::string_view s, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b = byte(at);
    std::size_t n = 0;
    unsigned long cp = 0;
    if (b < 0x80) return 1;
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
        cp = b & 0x1Fu;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        cp = b & 0x0Fu;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        cp = b & 0x07u;
    } else {
        return 0;
    }
    if (at + n > s.size()) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((byte(at + i) & 0xC0u) != 0x80) return 0;
        cp = (cp << 6) | (byte(at + i) & 0x3Fu);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are no UTF-8.
    if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return n;
}

void append_escape(std::string& out, unsigned char b) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    out += "\\x";
    out += HEX[b >> 4];
    out += HEX[b & 0xF];
}

// Appends the first `max` characters of `s`, escaped; returns how many characters `s` has.
std::size_t append_shown(std::string& out, std::string_view s, std::size_t max) {
    std::size_t chars = 0;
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
    append_shown(out, start, MAX_QUOTED_CHARS);
    return out + "[...]" + mark;
}

}  // namespace quinzenas::core
