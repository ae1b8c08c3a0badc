#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "spreadsheet/cell.hpp"
#include "spreadsheet/cell_dates.hpp"

namespace quinzenas::spreadsheet {

// The largest grid a worksheet can have: column XFD, row 1048576.
inline constexpr std::size_t MAX_COLUMN = 16384;
inline constexpr std::size_t MAX_ROW = 1048576;

// Longest text a spreadsheet program lets a cell hold, in characters (UTF-16 code units).
inline constexpr std::size_t MAX_CELL_CHARS = 32767;
// Most stored bytes of one text kept while a part is read: a character takes at most seven
// ("_xHHHH_"), so a text cut there is still known to be too long, without more of it held.
inline constexpr std::size_t MAX_CELL_STORED_BYTES = 7 * (MAX_CELL_CHARS + 2);

// Most shared strings, and most bytes of their text together, a workbook may hold: a planning
// workbook has hundreds, and whatever the other sheets hold stays far below. Beyond that a
// workbook only claims, it costs memory and proves nothing.
inline constexpr std::size_t MAX_SHARED_STRINGS = 2'000'000;
inline constexpr std::size_t MAX_SHARED_TEXT_BYTES = 64u << 20;

// The shared strings, held compactly: their texts one after the other, and where each ends.
struct SharedStrings {
    std::string text;
    std::vector<std::uint32_t> ends;
    std::vector<bool> cut;  // the item was not kept whole, as too long for a cell

    std::size_t size() const { return ends.size(); }
    std::string_view at(std::size_t i) const {
        const std::uint32_t from = i == 0 ? 0 : ends[i - 1];
        return std::string_view(text).substr(from, ends[i] - from);
    }
};

// What the cells of one sheet are typed with, and how the errors name the sheet and its cells.
struct SheetContext {
    std::string path;
    std::string sheet_name;
    bool date1904 = false;
    SharedStrings strings;
    std::vector<FormatKind> formats;  // the number format kind of each cell style
    // What a column holds, as the errors name its cells after their place ("inicio da
    // geotecnia"), or "".
    std::function<std::string(std::size_t column)> column_role;
};

// A cell as the errors name it: "Planejamento!C4 (inicio da geotecnia)", the sheet's name
// quoted when it has more than letters and digits ("'Minha aba'!C4"). `column` counts from 1.
std::string cell_words(const SheetContext& ctx, std::size_t row, std::size_t column);

// The length of a text in a spreadsheet program's characters (UTF-16 code units).
std::size_t cell_chars(std::string_view utf8);

// A cell as the sheet stores it: its place, its t and s attributes, the text of its <v> and of
// its inline string <is>.
struct RawCell {
    std::size_t row = 0, column = 0;
    std::optional<std::string> type;
    std::optional<std::string> style;
    std::optional<std::string> v;
    std::optional<std::string> inline_text;
    bool cut = false;  // its text went beyond MAX_CELL_STORED_BYTES and was not kept whole
};

// The row number of a row's r attribute, 1 to MAX_ROW; throws otherwise.
std::size_t row_number(const std::string& text, const SheetContext& ctx);

// The 1-based column of a cell reference such as "C12"; throws for a reference that is none.
std::size_t column_of(const std::string& ref, const SheetContext& ctx);

// The value a stored cell holds, by its type: strings (inline, shared, formula results, error
// values; escapes decoded), numbers (dates, times and durations by the cell's style), truth values
// and ISO 8601 dates. Throws, naming the cell, for a value its type cannot hold; a number cell
// whose style the styles part does not have is a damaged workbook, a core::Stop.
CellValue value_of(const RawCell& c, const SheetContext& ctx);

// Appends `stored`, a string as a sheet stores it, with its escapes decoded: "_xHHHH_" (an
// underscore, x, four hexadecimal digits of either case, an underscore) stands for the UTF-16
// code unit HHHH, written so for characters that markup cannot hold or would lose as white space
// ("_x000D_" a carriage return, "_x005F_" an underscore that would otherwise start one). Two
// escapes that make a surrogate pair give their one character, in UTF-8; a lone surrogate half,
// like any other sequence that is not exactly such an escape, stays as written.
void append_decoded(std::string& out, std::string_view stored);

// Collects the text of string items (<si> of the shared strings, <is> of a cell): their <t>, or
// the <t> of their rich-text runs joined, each decoded on its own; phonetic runs (<rPh>) are left
// out.
struct RichText {
    int item_depth = 0;  // depth of the open item, 0 when none
    int phonetic_depth = 0;
    bool in_t = false;
    bool cut = false;  // text beyond MAX_CELL_STORED_BYTES was left out
    std::string run;   // the stored text of the open <t>
    std::string text;

    void start(std::string_view local, int depth) {
        if (local == "rPh" && !phonetic_depth) phonetic_depth = depth;
        if (local == "t" && !phonetic_depth) {
            in_t = true;
            run.clear();
        }
    }
    void end(std::string_view local, int depth) {
        if (local == "t" && in_t) {
            append_decoded(text, run);
            in_t = false;
        }
        if (depth == phonetic_depth) phonetic_depth = 0;
    }
    // Text beyond MAX_CELL_STORED_BYTES is not kept: the item is too long for a cell already.
    void add(std::string_view chars) {
        if (!in_t) return;
        const std::size_t held = run.size() + text.size();
        const std::size_t room = held < MAX_CELL_STORED_BYTES ? MAX_CELL_STORED_BYTES - held : 0;
        if (chars.size() > room) cut = true;
        run += chars.substr(0, room);
    }
};

// A string item opened at `depth`.
RichText opened_item(int depth);

}  // namespace quinzenas::spreadsheet
