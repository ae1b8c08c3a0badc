#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace quinzenas::presentation {

// New straight lines and text boxes, written as shape markup that declares its own namespaces,
// for finish_slide to put on a slide.

// A straight line from (x, y) to (x + cx, y + cy), in EMU, both extents not negative: an id, a
// name, its colour (six hexadecimal digits) and width in EMU.
struct NewLine {
    long long id;
    std::string_view name;
    long long x, y, cx, cy;
    std::string_view rgb;
    long long width;
};
void append_line(std::string& out, const NewLine& line);

enum class TextAlign { left, centre, right };
enum class TextAnchor { top, middle, bottom };

// A text box without margins: its paragraphs of plain text in one colour, bold, of `size`
// hundredths of a point, aligned in the box, each on one line as long as it is unless `wrap`,
// and an optional fill (empty: none) of opacity `fill_alpha` (thousandths of a percent).
struct NewTextBox {
    long long id;
    std::string_view name;
    long long x, y, cx, cy;
    std::vector<std::string> paragraphs;
    TextAlign align;
    TextAnchor anchor;
    std::string_view rgb;
    long long size;
    std::string_view fill_rgb = {};
    long long fill_alpha = 100000;
    bool wrap = false;
};
void append_text_box(std::string& out, const NewTextBox& box);

}  // namespace quinzenas::presentation
