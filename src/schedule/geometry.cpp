#include "schedule/geometry.hpp"

#include <stdexcept>

#include "core/number_text.hpp"
#include "core/stop.hpp"

namespace quinzenas::schedule {

Image which_image(long long c1, long long c2) {
    return std::max(c1, c2) <= 26 ? Image::im1 : Image::im2;
}

double col_px(Image img, long long col) {
    const ColumnTable& table = img == Image::im1 ? IM1_COLPX : IM2_COLPX;
    // Compared before subtracting, so that no column number can overflow the index.
    if (col < table.first_col || col - table.first_col >= static_cast<long long>(table.x.size())) {
        throw std::runtime_error("coluna " + std::to_string(col) + " nao existe na imagem " +
                                 image_name(img));
    }
    return table.x[static_cast<std::size_t>(col - table.first_col)];
}

double row_px(Image img, const std::string& row) {
    for (const RowEntry& e : img == Image::im1 ? IM1_ROWPX : IM2_ROWPX) {
        if (e.label == row) return e.y;
    }
    throw std::runtime_error("linha '" + row + "' nao existe na imagem " + image_name(img));
}

PixelRect quad_pixel_rect(long long c1, long long c2, const std::string& r1,
                          const std::string& r2) {
    const Image img = which_image(c1, c2);
    const double xa = col_px(img, c1);
    const double xb = col_px(img, c2);
    const double ya = row_px(img, r1);
    const double yb = row_px(img, r2);
    return {img, std::min(xa, xb), std::min(ya, yb), std::max(xa, xb), std::max(ya, yb)};
}

bool marker_fits(double frac) {
    for (const Image img : {Image::im1, Image::im2}) {
        const double w = (col_step_px(img) * frac) * scale_x(img);
        const double h = (col_step_px(img) * frac) * scale_y(img);
        if (!(w < MAX_EMU && h < MAX_EMU)) return false;
    }
    return true;
}

void require_marker_fits(double frac) {
    if (!marker_fits(frac)) {
        throw core::Stop(
            "ERRO: o campo 'marcador_fracao' no JSON de cores e grande demais: os marcadores nao "
            "caberiam no slide (valor: " +
            core::number_text(frac) + ").");
    }
}

Emu to_emu(Image img, double px, double py) {
    if (img == Image::im1) return {IM1_OFF.x + (px * IM1_SX), IM1_OFF.y + (py * IM1_SY)};
    return {IM2_OFF.x + ((px - IM2_VIS_X0) * IM2_SX), IM2_OFF.y + ((py - IM2_VIS_Y0) * IM2_SY)};
}

double scale_x(Image img) { return img == Image::im1 ? IM1_SX : IM2_SX; }
double scale_y(Image img) { return img == Image::im1 ? IM1_SY : IM2_SY; }
double col_step_px(Image img) { return img == Image::im1 ? IM1_COL_STEP : IM2_COL_STEP; }

}  // namespace quinzenas::schedule
