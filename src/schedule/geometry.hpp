#pragma once
#include <string>

namespace quinzenas {

enum class Image { im1, im2 };

struct PixelRect {
    Image img;
    double x0, y0, x1, y1;
};

struct Emu {
    double x, y;
};

Image which_image(long long c1, long long c2);

// x of a grid column / y of a grid row label on a picture; throws std::runtime_error naming the
// column number or row label when the picture's table lacks it.
double col_px(Image img, long long col);
double row_px(Image img, const std::string& row);

PixelRect quad_pixel_rect(long long c1, long long c2, const std::string& r1, const std::string& r2);

Emu to_emu(Image img, double px, double py);

// EMU per pixel of a picture, and the mean spacing of its grid columns in pixels (COL_STEP_PX).
double scale_x(Image img);
double scale_y(Image img);
double col_step_px(Image img);

}  // namespace quinzenas
