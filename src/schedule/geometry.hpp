#pragma once
#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/date.hpp"

namespace quinzenas::inputs {
struct Quadrant;
}

namespace quinzenas::schedule {

enum class Image { im1, im2 };

struct PixelRect {
    Image img;
    double x0, y0, x1, y1;
};

struct Emu {
    double x, y;
};

// A width and a height (pixels or EMU).
struct Extent {
    double w, h;
};

// Grid column number to x position in pixels: `x[i]` is the column `first_col + i`.
struct ColumnTable {
    long long first_col;
    std::span<const double> x;
};

// Grid row label to y position in pixels.
struct RowEntry {
    std::string_view label;
    double y;
};

// Where the site plan's grid lies on the two pictures of the fortnight slide, and where the
// pictures lie on the slide. The template's pictures must sit exactly here for the overlays to
// line up: im1 whole, im2 cropped at top and bottom.

inline constexpr std::array<double, 26> IM1_COLS_LIST = {
    102.1,  152.3,  203.3,  253.2,  303.9,  353.7,  404.8,  455.0, 505.3,
    556.4,  606.4,  657.1,  707.2,  757.9,  808.1,  858.6,  909.4, 959.4,
    1010.6, 1059.7, 1110.7, 1160.8, 1211.5, 1262.3, 1312.4, 1363.6};
inline constexpr std::array<double, 23> IM2_COLS_LIST = {
    83.0,  132.8, 183.7, 234.0, 284.5, 335.4, 385.2, 435.9,  486.0,  536.7,  587.0, 637.4,
    688.4, 738.3, 789.0, 839.0, 889.8, 939.8, 990.6, 1041.1, 1091.4, 1142.1, 1192.1};

inline constexpr ColumnTable IM1_COLPX{1, IM1_COLS_LIST};
inline constexpr ColumnTable IM2_COLPX{26, IM2_COLS_LIST};

inline constexpr std::array<RowEntry, 6> IM1_ROWPX = {
    {{"D", 88.8}, {"C", 178.3}, {"B1", 237.7}, {"B", 305.3}, {"A1", 359.2}, {"A", 434.9}}};
inline constexpr std::array<RowEntry, 6> IM2_ROWPX = {
    {{"D", 72.5}, {"C", 161.5}, {"B1", 221.5}, {"B", 288.5}, {"A1", 342.5}, {"A", 418.5}}};

inline constexpr Extent IM1_PXSIZE{1442, 500};
inline constexpr Extent IM2_PXSIZE{1267, 485};
inline constexpr Emu IM1_OFF{16846, 989588};
inline constexpr Extent IM1_EXT{8200608, 2841514};
inline constexpr Emu IM2_OFF{4073548, 3846576};     // top-left of the visible part of im2
inline constexpr Extent IM2_EXT{8118452, 3006806};  // size of the visible part of im2
inline constexpr double IM2_CROP_T = 0.03246;
inline constexpr double IM2_CROP_B = 0.00001;

// Derived values, one IEEE double rounding per operation in the order written (the build turns
// off contraction into fused multiply-adds; constant evaluation never fuses).
inline constexpr double IM1_SX = IM1_EXT.w / IM1_PXSIZE.w;  // EMU per pixel
inline constexpr double IM1_SY = IM1_EXT.h / IM1_PXSIZE.h;
inline constexpr double IM2_VIS_X0 = 0;
inline constexpr double IM2_VIS_X1 = IM2_PXSIZE.w;
inline constexpr double IM2_VIS_Y0 = IM2_CROP_T * IM2_PXSIZE.h;
inline constexpr double IM2_VIS_Y1 = (1 - IM2_CROP_B) * IM2_PXSIZE.h;
inline constexpr double IM2_SX = IM2_EXT.w / (IM2_VIS_X1 - IM2_VIS_X0);
inline constexpr double IM2_SY = IM2_EXT.h / (IM2_VIS_Y1 - IM2_VIS_Y0);

// Mean spacing of a picture's grid columns in pixels.
template <std::size_t N>
constexpr double mean_col_step(const std::array<double, N>& cols) {
    const auto [lo, hi] = std::minmax_element(cols.begin(), cols.end());
    return (*hi - *lo) / static_cast<double>(N - 1);
}
inline constexpr double IM1_COL_STEP = mean_col_step(IM1_COLS_LIST);
inline constexpr double IM2_COL_STEP = mean_col_step(IM2_COLS_LIST);

// "im1" or "im2".
constexpr const char* image_name(Image img) { return img == Image::im1 ? "im1" : "im2"; }

// The picture as the planner sees it on the fortnight slide: "planta de cima, a esquerda", and
// at length "planta de cima, a esquerda: primeira imagem do slide de quinzena, colunas 1 a 26".
// im1 fills the upper part of the slide from its left edge, im2 the lower right.
std::string picture_name(Image img);
std::string picture_words(Image img);

// im1 when both columns are at most 26, else im2; the columns are not checked.
Image which_image(long long c1, long long c2);

// x of a grid column / y of a grid row label on a picture; throws std::runtime_error naming the
// column number or row label when the picture's table lacks it.
double col_px(Image img, long long col);
double row_px(Image img, const std::string& row);

// Why a grid column or row label cannot be looked up on a picture, in the words col_px and
// row_px fail with ("coluna 25 nao existe na imagem im2"); nullopt when the table has it.
std::optional<std::string> col_missing(Image img, long long col);
std::optional<std::string> row_missing(Image img, const std::string& row);

// The failure of drawing quadrant `q`, whose `missing` (col_missing or row_missing of the picture
// which_image gives it) the grid lacks: the quadrant, its row of the workbook and the picture in
// words, then every quadrant of `quads` drawn on a fortnight slide ending by `last_end` (the last
// one) that the grid lacks as well.
[[noreturn]] void fail_off_grid(const std::string& missing, const inputs::Quadrant& q,
                                const std::vector<inputs::Quadrant>& quads, core::Date last_end);

// The quadrant's rectangle on the picture which_image chooses, x0 <= x1 and y0 <= y1. Looks up
// c1, c2, r1, r2 in this order and fails at the first one missing.
PixelRect quad_pixel_rect(long long c1, long long c2, const std::string& r1, const std::string& r2);

// The largest magnitude of a slide coordinate written into markup: below 2^63, so that its
// integer part fits a long long.
inline constexpr double MAX_EMU = 9.2e18;

// A marker writes four values: its width (step x frac) x sx, its height (step x frac) x sy, and
// its left and top edges, the corner point less half of each size. Corner points lie between 0
// and 1.3e7 EMU, so an edge lies between -size/2 and 1.3e7: once both sizes are below MAX_EMU on
// both pictures, every written value is. The sizes are computed in the overlays' order of
// operations, so the comparison holds for the very doubles that are written.
bool marker_fits(double frac);

// The Stop for a marker fraction whose markers would not fit on the slide.
void require_marker_fits(double frac);

// Pixel position on a picture to slide position in EMU, unrounded.
Emu to_emu(Image img, double px, double py);

// EMU per pixel of a picture, and the mean spacing of its grid columns in pixels (COL_STEP_PX).
double scale_x(Image img);
double scale_y(Image img);
double col_step_px(Image img);

}  // namespace quinzenas::schedule
