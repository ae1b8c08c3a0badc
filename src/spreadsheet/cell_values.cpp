/*
 * Turns the cells of a sheet, as stored, into typed values, and names those cells in error
 * messages. value_of picks the reading by the cell's t attribute, with no attribute meaning a
 * number. Numbers pass through number_of and format_of to number_cell_value. Texts pass through
 * text_value, which measures them in UTF-16 units with cell_chars. Each failure throws a
 * runtime_error through bad_cell, naming the cell with cell_words and the file path.
 */
#include "spreadsheet/cell_values.hpp"

#include <stdexcept>

#include "core/quote.hpp"
#include "core/text.hpp"

namespace quinzenas::spreadsheet {

namespace {

std::string cell_name(std::size_t row, std::size_t column) {
    return core::column_letters(column) + std::to_string(row);
}

// Accepts only whole numbers from 1 to max, so "0", a number above max, or text that is not a
// number all give nullopt.
std::optional<std::size_t> parse_count(std::string_view text, std::size_t max) {
    const std::optional<std::size_t> n = core::number_in<std::size_t>(text);
    if (!n || *n < 1 || *n > max) return std::nullopt;
    return n;
}

// Always throws, which lets format_of and value_of end on a call to it without a return.
[[noreturn]] void bad_cell(const RawCell& c, const SheetContext& ctx, const std::string& why) {
    throw std::runtime_error(why + " na celula " + cell_words(ctx, c.row, c.column) + " de " +
                             ctx.path);
}

// Plain means non-empty and made only of ASCII letters, digits, '_' or bytes from 0x80 up, so
// non-ASCII UTF-8 letters need no quotes; an empty name is quoted.
bool plain_sheet_name(std::string_view name) {
    if (name.empty()) return false;
    for (char ch : name) {
        const unsigned char u = static_cast<unsigned char>(ch);
        if (!(u >= 0x80 || (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') ||
              (ch >= 'a' && ch <= 'z') || ch == '_')) {
            return false;
        }
    }
    return true;
}

// A text value, refused naming its cell when no spreadsheet program would let a cell hold it;
// `cut` when the text was too long to be kept whole.
CellValue text_value(std::string text, bool cut, const RawCell& c, const SheetContext& ctx) {
    const std::string most =
        " caracteres; uma celula tem no maximo " + std::to_string(MAX_CELL_CHARS) + ") ";
    // Only a prefix of a cut text was kept, so its count is a lower bound ("mais de") and only its
    // start is quoted; `cut` covers a shared string item, c.cut the cell's own text.
    if (cut || c.cut) {
        bad_cell(c, ctx,
                 "texto longo demais (mais de " + std::to_string(cell_chars(text)) + most +
                     core::quote_start(text));
    }
    // Counted in UTF-16 units: 32767 passes and 32768 is refused.
    if (const std::size_t chars = cell_chars(text); chars > MAX_CELL_CHARS) {
        bad_cell(c, ctx, "texto longo demais (" + std::to_string(chars) + most + core::quote(text));
    }
    return text;
}

// Precondition: c.v is set. One leading '+' is dropped, so "+3" reads as 3, but "++3" still fails.
double number_of(const RawCell& c, const SheetContext& ctx) {
    // XML white space around the number: no other ASCII white space can stand in XML.
    std::string_view text = core::trim_ascii_space(*c.v);
    if (text.starts_with('+')) text.remove_prefix(1);
    const std::optional<double> v = core::number_in<double>(text);
    if (!v) bad_cell(c, ctx, "numero invalido " + core::quote(*c.v));
    return *v;
}

// The s attribute indexes ctx.formats, and no attribute means style 0.
FormatKind format_of(const RawCell& c, const SheetContext& ctx) {
    std::size_t index = 0;
    if (c.style) {
        const std::optional<std::size_t> n = core::number_in<std::size_t>(*c.style);
        if (!n) bad_cell(c, ctx, "estilo invalido " + core::quote(*c.style));
        index = *n;
    }
    // With formats of size 3, s="5" fails. A workbook with no formats at all still reads its
    // unstyled cells as plain numbers.
    if (index < ctx.formats.size()) return ctx.formats[index];
    // A workbook without styles has only the default style.
    if (index == 0) return FormatKind::number;
    // A nonzero index only comes from a parsed s attribute, so *c.style is set here.
    bad_cell(c, ctx, "estilo inexistente " + core::shown(*c.style));
}

// Four hexadecimal digits at `at`, or -1.
long hex4(std::string_view s, std::size_t at) {
    if (at + 4 > s.size()) return -1;
    long v = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        const int d = core::hex_digit_value(s[i]);
        if (d < 0) return -1;
        v = v * 16 + d;
    }
    return v;
}

// The code unit of an escape "_xHHHH_" at `at`, or -1.
long escape_at(std::string_view s, std::size_t at) {
    // Exactly seven characters: '_', lower-case 'x', four hex digits, '_'.
    if (at + 7 > s.size() || s[at] != '_' || s[at + 1] != 'x' || s[at + 6] != '_') return -1;
    return hex4(s, at + 2);
}

// Encodes a code point in one to four UTF-8 bytes by its range: 0xE9 gives C3 A9. append_decoded
// never passes a lone surrogate half here.
void append_utf8(std::string& out, unsigned long cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string decoded(std::string_view stored) {
    std::string out;
    append_decoded(out, stored);
    return out;
}

}  // namespace

// Scans for "_x"; `done` marks how much of s is already copied to out, so the literal text between
// escapes is copied in one piece. "a_x0041_b" gives "aAb".
void append_decoded(std::string& out, std::string_view s) {
    constexpr std::size_t ESCAPE = 7;  // "_xHHHH_"
    std::size_t done = 0;              // s[0, done) is in `out`
    for (std::size_t at = s.find("_x"); at != std::string_view::npos; at = s.find("_x", at)) {
        const long unit = escape_at(s, at);
        // Not an escape: search again one byte further on, so "_x_x0041_" still finds the escape
        // at its third byte.
        if (unit < 0) {
            ++at;
            continue;
        }
        out.append(s, done, at - done);
        std::size_t length = ESCAPE;
        // A high half followed by a low-half escape is one character: "_xD83D__xDE00_" gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            const long low = escape_at(s, at + ESCAPE);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                append_utf8(out, 0x10000 + ((static_cast<unsigned long>(unit) - 0xD800) << 10) +
                                     (static_cast<unsigned long>(low) - 0xDC00));
                length = 2 * ESCAPE;
            } else {
                out.append(s, at, ESCAPE);
            }
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            out.append(s, at, ESCAPE);
        } else {
            append_utf8(out, static_cast<unsigned long>(unit));
        }
        // Searching resumes after the escape, so "_x005F_x0041_" decodes only the first escape and
        // gives "_x0041_".
        at += length;
        done = at;
    }
    out.append(s, done);
}

std::size_t row_number(const std::string& text, const SheetContext& ctx) {
    if (std::optional<std::size_t> n = parse_count(text, MAX_ROW)) return *n;
    throw std::runtime_error("numero de linha invalido na aba \"" + ctx.sheet_name + "\" de " +
                             ctx.path + ": " + core::quote(text));
}

// Letters are read without case, in base 26 with A as 1, so "AB12" gives 1 * 26 + 2 = 28. The loop
// stops once the value passes MAX_COLUMN, so a long run of letters cannot overflow.
std::size_t column_of(const std::string& ref, const SheetContext& ctx) {
    std::size_t column = 0, i = 0;
    for (; i < ref.size() && column <= MAX_COLUMN; ++i) {
        const char c = core::ascii_lower(ref[i]);
        if (c < 'a' || c > 'z') break;
        column = column * 26 + static_cast<std::size_t>(c - 'a' + 1);
    }
    // Needs at least one letter and then a row from 1 to MAX_ROW: "C", "C0" and "$C$4" are
    // refused. The row is checked but not returned.
    if (i == 0 || column > MAX_COLUMN || !parse_count(std::string_view(ref).substr(i), MAX_ROW)) {
        throw std::runtime_error("referencia de celula invalida na aba \"" + ctx.sheet_name +
                                 "\" de " + ctx.path + ": " + core::quote(ref));
    }
    return column;
}

CellValue value_of(const RawCell& c, const SheetContext& ctx) {
    // No t attribute means a number.
    const std::string type = c.type.value_or("n");
    if (type == "inlineStr") {
        // Inline text comes before <v>, and a cell with neither is empty.
        if (c.inline_text) return text_value(*c.inline_text, false, c, ctx);
        if (c.v) return text_value(decoded(*c.v), false, c, ctx);
        return std::monostate{};
    }
    // A formula saved without its result, like an empty cell, has no value.
    if (!c.v) return std::monostate{};
    const std::string& v = *c.v;
    // A cut str or e value is refused by text_value instead; every other cut type is refused here,
    // whatever its value.
    if (c.cut && type != "str" && type != "e") {
        bad_cell(c, ctx,
                 "valor longo demais (mais de " + std::to_string(cell_chars(v)) +
                     " caracteres; uma celula tem no maximo " + std::to_string(MAX_CELL_CHARS) +
                     ") " + core::quote_start(v));
    }
    if (type == "n") {
        // An empty <v/> has no value.
        if (v.empty()) return std::monostate{};
        const double number = number_of(c, ctx);
        if (std::optional<CellValue> value =
                number_cell_value(number, format_of(c, ctx), ctx.date1904)) {
            return *value;
        }
        // Only date kinds give nullopt. In the 1900 system, serials from 60 up to 61 are the
        // fictitious 29/02/1900, so 60.5 under a date format is refused as such.
        if (!ctx.date1904 && number >= 60 && number < 61) {
            bad_cell(c, ctx,
                     "data inexistente 29/02/1900 (numero de serie " + core::shown(v) + ")");
        }
        bad_cell(c, ctx, "data fora do calendario (numero de serie " + core::shown(v) + ")");
    }
    if (type == "s") {
        const std::optional<std::size_t> index = core::number_in<std::size_t>(v);
        // The index must fall within the shared strings; with no shared strings part, every "s"
        // cell fails here.
        if (!index || *index >= ctx.strings.size()) {
            bad_cell(c, ctx, "indice de texto compartilhado invalido " + core::quote(v));
        }
        return text_value(std::string(ctx.strings.at(*index)), ctx.strings.cut[*index], c, ctx);
    }
    if (type == "str") return text_value(decoded(v), false, c, ctx);
    if (type == "e") return text_value(v, false, c, ctx);
    if (type == "b") {
        // Only these four spellings are accepted, so "TRUE" is refused.
        if (v == "1" || v == "true") return true;
        if (v == "0" || v == "false") return false;
        bad_cell(c, ctx, "valor logico invalido " + core::quote(v));
    }
    if (type == "d") {
        if (std::optional<CellValue> value = iso_cell_value(v)) return *value;
        bad_cell(c, ctx, "data ISO 8601 invalida " + core::quote(v));
    }
    bad_cell(c, ctx, "tipo de celula desconhecido " + core::quote(type));
}

std::string cell_words(const SheetContext& ctx, std::size_t row, std::size_t column) {
    std::string sheet = ctx.sheet_name;
    if (!plain_sheet_name(sheet)) {
        std::string q = "'";
        // Apostrophes are doubled inside the quotes: Ana's becomes 'Ana''s'.
        for (char ch : sheet) q += ch == '\'' ? std::string("''") : std::string(1, ch);
        sheet = core::shown(q + "'");
    }
    std::string words = sheet + "!" + cell_name(row, column);
    // The role is appended only when a callback is set and it gives non-empty text.
    if (ctx.column_role) {
        const std::string role = ctx.column_role(column);
        if (!role.empty()) words += " (" + role + ")";
    }
    return words;
}

// Each byte that is not a continuation byte starts a character. A lead byte from 0xF0 up starts a
// four-byte character, which takes two UTF-16 units. For example, C3 A9 F0 9F 98 80 counts as 1 +
// 2 = 3.
std::size_t cell_chars(std::string_view utf8) {
    std::size_t units = 0;
    for (char ch : utf8) {
        const unsigned char u = static_cast<unsigned char>(ch);
        if ((u & 0xC0u) != 0x80) ++units;  // a character starts here
        if (u >= 0xF0) ++units;            // beyond the first plane: two UTF-16 units
    }
    return units;
}

// A nonzero item_depth marks the item as open, and the same depth later marks the element that
// closes it.
RichText opened_item(int depth) {
    RichText item;
    item.item_depth = depth;
    return item;
}

}  // namespace quinzenas::spreadsheet
