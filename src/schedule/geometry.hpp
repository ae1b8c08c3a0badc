#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/date.hpp"

namespace quinzenas::inputs {
struct PlanPicture;
}  // namespace quinzenas::inputs

namespace quinzenas::schedule {

// The index of a picture of the plan in Plan::images, the order quadrants are given to them in.
using ImageIndex = std::size_t;

struct PixelRect {
    ImageIndex img;
    double x0, y0, x1, y1;
};

struct Emu {
    double x, y;
};

// A width and a height (pixels or EMU).
struct Extent {
    double w, h;
};

// Grid row label to y position in pixels.
struct RowEntry {
    std::string_view label;
    double y;
};

// The built-in plan, drawn on when the colours file describes none: where the site plan's grid
// lies on the two pictures of the fortnight slide, and where the pictures lie on the slide.
// Nothing is read from the template: its pictures must sit exactly here for the overlays to line
// up, im1 whole (columns 1 to 26), im2 cropped at top and bottom (columns 26 to 48).

inline constexpr std::array<double, 26> IM1_COLS_LIST = {
    102.1,  152.3,  203.3,  253.2,  303.9,  353.7,  404.8,  455.0, 505.3,
    556.4,  606.4,  657.1,  707.2,  757.9,  808.1,  858.6,  909.4, 959.4,
    1010.6, 1059.7, 1110.7, 1160.8, 1211.5, 1262.3, 1312.4, 1363.6};
inline constexpr std::array<double, 23> IM2_COLS_LIST = {
    83.0,  132.8, 183.7, 234.0, 284.5, 335.4, 385.2, 435.9,  486.0,  536.7,  587.0, 637.4,
    688.4, 738.3, 789.0, 839.0, 889.8, 939.8, 990.6, 1041.1, 1091.4, 1142.1, 1192.1};

inline constexpr long long IM1_FIRST_COL = 1;
inline constexpr long long IM2_FIRST_COL = 26;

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

// Where a picture lies on the slide: the top-left corner and the size of its visible part, in
// EMU, and the fractions of its pixel width and height cropped away at each side.
struct Placement {
    Emu off;
    Extent ext;
    double crop_l = 0, crop_t = 0, crop_r = 0, crop_b = 0;
};

// One picture of the plan: its grid in its pixels, where it lies on the slide, and how messages
// name it.
struct PlanImage {
    std::string key;    // in the lookups' failures: im1, or the picture's name quoted
    std::string name;   // in a list of quadrants: "planta de cima, a esquerda"
    std::string words;  // at length, where a failure names it once
    Extent px_size;
    long long first_col = 0;
    std::vector<double> cols;
    std::vector<std::pair<std::string, double>> rows;
    Placement at;
    // Derived, one IEEE double rounding per operation in the order written (the build turns off
    // contraction into fused multiply-adds): the visible part's left and top edges in pixels,
    // vis_x0 = crop_l x w and vis_y0 = crop_t x h; EMU per pixel, sx = ext.w / (vis_x1 -
    // vis_x0) with vis_x1 = (1 - crop_r) x w, and sy likewise; and the mean spacing of the grid
    // columns in pixels, (largest - smallest) / (count - 1).
    double vis_x0 = 0, vis_y0 = 0, sx = 0, sy = 0, col_step = 0;
};

// The plan the overlays are drawn on: one or more pictures, in the order a quadrant is given to
// them. `described` tells a plan of the colours file from the built-in one.
struct Plan {
    std::vector<PlanImage> images;
    bool described = false;
};

// The built-in plan: the two pictures of the tables above, at their placements.
Plan builtin_plan();

// The grid of the plan: the built-in plan when `pictures` is empty, else the colours file's
// pictures with their grids and names, not yet placed (their derived values unset). Which picture
// a quadrant goes to and what of its code the grid lacks depend on the grid alone.
Plan plan_grid(const std::vector<inputs::PlanPicture>& pictures);

// The plan of the colours file's pictures, each at the placement read from the fortnight slide
// (`at[i]` for `pictures[i]`). A Stop names the picture that shows nothing (no width or height
// on the slide, or cropped away whole), or the key of a grid column or row that would land further
// than MAX_EMU / 4 from the slide's corner, so that a quadrant's edges and sizes, differences of
// two such positions, stay within MAX_EMU, or else outside its picture's pixels (below 0 or
// beyond its width or height). Each picture's size must be known (deck::sized_pictures).
Plan described_plan(const std::vector<inputs::PlanPicture>& pictures,
                    const std::vector<Placement>& at);

// The first picture whose last column is at least the larger of c1 and c2, else the last one; the
// columns are not checked. On the built-in plan: im1 when both columns are at most 26, else im2.
ImageIndex which_image(const Plan& plan, long long c1, long long c2);

// x of a grid column / y of a grid row label on a picture; throws std::runtime_error naming the
// column number or row label when the picture's table lacks it.
double col_px(const PlanImage& img, long long col);
double row_px(const PlanImage& img, const std::string& row);

// Why a grid column or row label cannot be looked up on a picture, in the words col_px and
// row_px fail with ("coluna 25 nao existe na imagem im2"); nullopt when the table has it.
std::optional<std::string> col_missing(const PlanImage& img, long long col);
std::optional<std::string> row_missing(const PlanImage& img, const std::string& row);

// The quadrant's rectangle on the picture which_image chooses, x0 <= x1 and y0 <= y1. Looks up
// c1, c2, r1, r2 in this order and fails at the first one missing.
PixelRect quad_pixel_rect(const Plan& plan, long long c1, long long c2, const std::string& r1,
                          const std::string& r2);

// The largest magnitude of a slide coordinate written into markup: below 2^63, so that its
// integer part fits a long long.
inline constexpr double MAX_EMU = 9.2e18;

// The width and height of a corner marker on a placed picture, in EMU: (step x frac) x sx and
// (step x frac) x sy, `step` the picture's column spacing.
Extent marker_size(const PlanImage& img, double frac);

// A marker writes four values: its two sizes (marker_size) and its left and top edges, the corner
// point less half of each size. Once both sizes are below MAX_EMU on every picture, every written
// value is, the corner points lying within MAX_EMU / 4. The overlays size markers with
// marker_size too, so the comparison holds for the very doubles that are written.
bool marker_fits(const Plan& plan, double frac);

// The Stop for a marker fraction whose markers would not fit on the slide.
void require_marker_fits(const Plan& plan, double frac);

// Pixel position on a picture to slide position in EMU, unrounded: off + ((p - vis0) x s) on each
// axis.
Emu to_emu(const PlanImage& img, double px, double py);

}  // namespace quinzenas::schedule
