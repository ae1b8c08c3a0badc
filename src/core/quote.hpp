#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace quinzenas::core {

// Most characters of a value that a message quotes; the rest is cut.
inline constexpr std::size_t MAX_QUOTED_CHARS = 80;

// A value from outside (a cell, a colours value, a part or shape name) as a message shows it,
// between `mark`s: at most MAX_QUOTED_CHARS characters, and when longer, the first of them, the
// mark "[...]" and the full length ("\"abc[...]\" (cortado: 32767 caracteres)"). Control
// characters (C0, DEL, C1), the NUL among them, and bytes that are not UTF-8 are shown escaped as
// "\x1B", so the text written to the console holds none of them.
std::string quote(std::string_view value, char mark = '"');

// The start of a value too long to have been read whole: its first characters and the mark
// "[...]", between `mark`s, escaped like quote's.
std::string quote_start(std::string_view start, char mark = '"');

// The same as quote, without the marks around it: for values a message shows bare.
std::string shown(std::string_view value);

}  // namespace quinzenas::core
