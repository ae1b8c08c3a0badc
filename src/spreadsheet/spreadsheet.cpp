/*
 * Reads one worksheet row by row. read_sheet locates the parts and builds a SheetContext with the
 * date system, each style's format kind and the shared strings, which SharedStringItems streams
 * into a compact SharedStrings. It then streams the sheet through SheetRows. SheetRows builds a
 * RawCell for each <c>, types it with value_of only inside the CellWindow, and hands each row to
 * on_row from the window's first row on. Both handlers follow element depth through start, end and
 * text events, and SheetRows reuses one cells vector, indexed by column minus one, for every row.
 */
#include "spreadsheet/spreadsheet.hpp"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "core/quote.hpp"
#include "package/xml_stream.hpp"
#include "spreadsheet/cell_values.hpp"
#include "spreadsheet/sheet_parts.hpp"
#include "spreadsheet/spreadsheetml.hpp"
#include "spreadsheet/workbook_styles.hpp"

namespace quinzenas::spreadsheet {

using namespace package;

namespace {

// The shared strings: the text of each string item <si>, in order, held compactly and bounded
// in count and bytes.
struct SharedStringItems : SaxHandler {
    // `what` is held by reference and must outlive the handler, as the local in
    // read_shared_strings does.
    explicit SharedStringItems(const std::string& part_words) : what(part_words) {}

    const std::string& what;
    SharedStrings strings;
    RichText item;

    void start(std::string_view local, int depth, const SaxAttributes&) override {
        if (!item.item_depth && local == "si") {
            // Counted before an item opens, so at most MAX_SHARED_STRINGS items are kept.
            if (strings.size() >= MAX_SHARED_STRINGS) {
                throw std::runtime_error("textos compartilhados demais em " + what + ": mais de " +
                                         std::to_string(MAX_SHARED_STRINGS));
            }
            item = opened_item(depth);
        } else if (item.item_depth) {
            item.start(local, depth);
        }
    }
    void end(std::string_view local, int depth) override {
        if (depth == item.item_depth) {
            // Checked before appending, so the text stays within 64 MiB, and each end offset fits
            // in its uint32_t.
            if (strings.text.size() + item.text.size() > MAX_SHARED_TEXT_BYTES) {
                throw std::runtime_error("textos compartilhados grandes demais em " + what +
                                         ": mais de " + std::to_string(MAX_SHARED_TEXT_BYTES) +
                                         " bytes");
            }
            strings.text += item.text;
            strings.ends.push_back(static_cast<std::uint32_t>(strings.text.size()));
            strings.cut.push_back(item.cut);
            // Resetting item_depth to 0 lets the next <si> open.
            item = RichText{};
        } else if (item.item_depth) {
            item.end(local, depth);
        }
    }
    void text(std::string_view chars) override { item.add(chars); }
};

SharedStrings read_shared_strings(const PackageReader& pkg, const std::optional<PartName>& part) {
    // No shared strings part gives an empty list.
    if (!part) return {};
    const std::string what = core::quote(part->str()) + " em " + pkg.path();
    SharedStringItems handler(what);
    stream_entry(pkg.zip(), pkg.entry(*part), what, NS_MAIN, handler);
    // Capacity left over from growth is released before the strings are kept for the whole sheet.
    handler.strings.text.shrink_to_fit();
    handler.strings.ends.shrink_to_fit();
    handler.strings.cut.shrink_to_fit();
    return std::move(handler.strings);
}

// The rows of a worksheet (<worksheet><sheetData><row><c>), handed on one by one with the values
// of their cells in the window.
struct SheetRows : SaxHandler {
    using OnRow = std::function<void(std::size_t, const std::vector<CellValue>&)>;

    // The context, window and callback are held by reference; read_sheet keeps them alive while
    // streaming.
    SheetRows(const SheetContext& context, const CellWindow& cell_window, const OnRow& callback)
        : ctx(context), window(cell_window), on_row(callback) {}

    const SheetContext& ctx;
    const CellWindow& window;
    const OnRow& on_row;
    // Stays false when the stream holds no root element, which read_sheet then refuses.
    bool seen_root = false;
    bool in_data = false, in_row = false, in_v = false;
    // Rows and cells without an r attribute follow the previous ones.
    std::size_t row = 0, previous_row = 0, previous_column = 0;
    std::vector<CellValue> cells;
    std::optional<RawCell> cell;
    RichText inline_item;

    void start(std::string_view local, int depth, const SaxAttributes& attrs) override {
        // A child of the root other than sheetData clears in_data, so rows are read only inside
        // sheetData. An empty <v/> still sets v, to "".
        if (depth == 1) {
            if (local != "worksheet") not_a_sheet();
            seen_root = true;
        } else if (depth == 2) {
            in_data = local == "sheetData";
        } else if (depth == 3 && in_data && local == "row") {
            start_row(attrs.value("r"));
        } else if (depth == 4 && in_row && local == "c") {
            start_cell(attrs);
        } else if (depth == 5 && cell && local == "v") {
            cell->v.emplace();
            in_v = true;
        } else if (depth == 5 && cell && local == "is") {
            inline_item = opened_item(depth);
        } else if (inline_item.item_depth) {
            inline_item.start(local, depth);
        }
    }

    void end(std::string_view local, int depth) override {
        if (inline_item.item_depth && depth > inline_item.item_depth) {
            inline_item.end(local, depth);
        } else if (inline_item.item_depth) {
            cell->inline_text = std::move(inline_item.text);
            cell->cut = cell->cut || inline_item.cut;
            inline_item = RichText{};
        } else if (depth == 5) {
            in_v = false;
        } else if (depth == 4 && cell) {
            previous_column = cell->column;
            // Cells outside the window are never typed, so a bad value there raises nothing.
            if (in_window(*cell)) cells[cell->column - 1] = value_of(*cell, ctx);
            cell.reset();
        } else if (depth == 3 && in_row) {
            // Rows before first_row are read for their numbering but not handed on.
            if (row >= window.first_row) on_row(row, cells);
            previous_row = row;
            in_row = false;
        } else if (depth == 2) {
            in_data = false;
        }
    }

    bool in_window(const RawCell& c) const {
        // gap_first 0 means no gap. With columns 2 to 10 and a gap of 4 to 6, column 5 is out and
        // column 7 is in.
        return c.row >= window.first_row && c.column >= window.first_column &&
               c.column <= window.last_column &&
               !(window.gap_first != 0 && c.column >= window.gap_first &&
                 c.column <= window.gap_last);
    }

    // Every cell of the window empty; the others are never written.
    void clear_cells() {
        // The first row, or a vector of another size, gets every column reset.
        if (cells.size() != window.last_column) {
            cells.assign(window.last_column, std::monostate{});
            return;
        }
        const bool gap = window.gap_first != 0;
        for (std::size_t column = std::max<std::size_t>(window.first_column, 1);
             column <= window.last_column; ++column) {
            // A gap of 4 to 6 jumps from column 4 straight to 7.
            if (gap && column == window.gap_first) column = window.gap_last + 1;
            if (column <= window.last_column) cells[column - 1] = std::monostate{};
        }
    }

    // Only the cells handed on keep their text, and never more than a cell can hold.
    void text(std::string_view chars) override {
        if (!cell || !in_window(*cell)) return;
        if (in_v) {
            std::string& v = *cell->v;
            const std::size_t room =
                v.size() < MAX_CELL_STORED_BYTES ? MAX_CELL_STORED_BYTES - v.size() : 0;
            // Bytes beyond MAX_CELL_STORED_BYTES are dropped and the cell is marked cut.
            if (chars.size() > room) cell->cut = true;
            v += chars.substr(0, room);
        } else {
            inline_item.add(chars);
            if (inline_item.cut) {
                // The pending run is merged in by hand, since value_of throws before a closing
                // </t> could decode it.
                cell->inline_text = inline_item.text + inline_item.run;
                cell->cut = true;
            }
        }
        // A text too long for a cell is refused at once, not after the rest of it is inflated.
        if (cell->cut) value_of(*cell, ctx);
    }

    [[noreturn]] void not_a_sheet() const {
        throw std::runtime_error("a aba \"" + ctx.sheet_name + "\" de " + ctx.path +
                                 " nao e uma planilha de celulas");
    }

    void start_row(std::optional<std::string_view> r) {
        row = r ? row_number(std::string(*r), ctx) : previous_row + 1;
        // row_number already bounds an explicit r, so this catches a row without r after row
        // 1048576.
        if (row > MAX_ROW) {
            throw std::runtime_error("linha alem da ultima possivel na aba \"" + ctx.sheet_name +
                                     "\" de " + ctx.path);
        }
        clear_cells();
        // The first cell of a row without r is column 1.
        previous_column = 0;
        in_row = true;
    }

    void start_cell(const SaxAttributes& attrs) {
        cell.emplace();
        cell->row = row;
        const std::optional<std::string_view> ref = attrs.value("r");
        // The row part of the reference is not compared with the row's number; the cell takes its
        // row from the enclosing <row>.
        cell->column = ref ? column_of(std::string(*ref), ctx) : previous_column + 1;
        // Likewise catches a cell without r after column 16384.
        if (cell->column > MAX_COLUMN) {
            throw std::runtime_error("celula alem da coluna XFD na linha " + std::to_string(row) +
                                     " da aba \"" + ctx.sheet_name + "\" de " + ctx.path);
        }
        if (auto t = attrs.value("t")) cell->type = std::string(*t);
        if (auto st = attrs.value("s")) cell->style = std::string(*st);
    }
};

}  // namespace

// The workbook part is found through the package relationships, the sheet by its name in the
// workbook part and through the workbook's relationships, like its shared strings and styles.
// The small parts are parsed whole; the shared strings and the sheet are streamed.
void read_sheet(
    const std::string& path, const std::string& sheet_name, const CellWindow& window,
    const std::function<void(std::size_t row, const std::vector<CellValue>& cells)>& on_row,
    const std::function<std::string(std::size_t column)>& column_role) {
    const PackageReader pkg(path);
    const WorkbookPart workbook = read_workbook_part(pkg);
    // The date system comes from the workbook part, before the sheet is located.
    const bool date1904 = uses_1904_dates(root(workbook.doc.get()), path);
    const SheetParts parts = locate_sheet(pkg, workbook, sheet_name);
    SheetContext ctx;
    ctx.path = path;
    ctx.sheet_name = sheet_name;
    ctx.date1904 = date1904;
    ctx.column_role = column_role;
    // Styles and shared strings must be in ctx before the sheet is streamed, as value_of reads
    // both.
    ctx.formats = read_style_formats(pkg, parts.styles);
    ctx.strings = read_shared_strings(pkg, parts.strings);

    SheetRows handler(ctx, window, on_row);
    const std::string what = parts.sheet.str() + " em " + path;
    stream_entry(pkg.zip(), pkg.entry(parts.sheet), what, NS_MAIN, handler);
    if (!handler.seen_root) throw std::runtime_error("XML vazio em " + what);
}

}  // namespace quinzenas::spreadsheet
