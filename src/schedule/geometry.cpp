#include "schedule/geometry.hpp"

#include <stdexcept>

#include "core/listing.hpp"
#include "core/number_text.hpp"
#include "core/stop.hpp"
#include "inputs/workbook.hpp"
#include "schedule/calendar.hpp"

namespace quinzenas::schedule {

namespace {

// What of the quadrant's code the grid lacks on its picture, every missing key in the order
// c1, c2, r1, r2 (a key named twice is named once).
std::vector<std::string> off_grid_keys(const inputs::Quadrant& q) {
    const Image img = which_image(q.c1, q.c2);
    std::vector<std::string> out;
    for (const std::optional<std::string>& m : {col_missing(img, q.c1), col_missing(img, q.c2),
                                                row_missing(img, q.r1), row_missing(img, q.r2)}) {
        if (m && (out.empty() || out.back() != *m)) out.push_back(*m);
    }
    return out;
}

}  // namespace

std::string picture_name(Image img) {
    return img == Image::im1 ? "planta de cima, a esquerda" : "planta de baixo, a direita";
}

std::string picture_words(Image img) {
    return picture_name(img) + (img == Image::im1
                                    ? ": primeira imagem do slide de quinzena, colunas 1 a 26"
                                    : ": segunda imagem do slide de quinzena, colunas 26 a 48");
}

Image which_image(long long c1, long long c2) {
    return std::max(c1, c2) <= 26 ? Image::im1 : Image::im2;
}

std::optional<std::string> col_missing(Image img, long long col) {
    const ColumnTable& table = img == Image::im1 ? IM1_COLPX : IM2_COLPX;
    // Compared before subtracting, so that no column number can overflow the index.
    if (col >= table.first_col && col - table.first_col < static_cast<long long>(table.x.size())) {
        return std::nullopt;
    }
    return "coluna " + std::to_string(col) + " nao existe na imagem " + image_name(img);
}

std::optional<std::string> row_missing(Image img, const std::string& row) {
    for (const RowEntry& e : img == Image::im1 ? IM1_ROWPX : IM2_ROWPX) {
        if (e.label == row) return std::nullopt;
    }
    return "linha '" + row + "' nao existe na imagem " + image_name(img);
}

double col_px(Image img, long long col) {
    if (std::optional<std::string> missing = col_missing(img, col)) {
        throw std::runtime_error(*missing);
    }
    const ColumnTable& table = img == Image::im1 ? IM1_COLPX : IM2_COLPX;
    return table.x[static_cast<std::size_t>(col - table.first_col)];
}

double row_px(Image img, const std::string& row) {
    for (const RowEntry& e : img == Image::im1 ? IM1_ROWPX : IM2_ROWPX) {
        if (e.label == row) return e.y;
    }
    throw std::runtime_error(*row_missing(img, row));
}

void fail_off_grid(const std::string& missing, const inputs::Quadrant& q,
                   const std::vector<inputs::Quadrant>& quads, core::Date last_end) {
    const Image img = which_image(q.c1, q.c2);
    std::string text = missing + " (a " + picture_words(img) +
                       "); ela foi procurada para o quadrante " + inputs::code_of(q) +
                       " da celula " + inputs::code_cell(q) + " (linha " + std::to_string(q.row) +
                       " da planilha)";
    std::vector<std::string> off_grid;
    for (const inputs::Quadrant& other : quads) {
        if (!drawn_by(other, last_end)) continue;
        const std::vector<std::string> keys = off_grid_keys(other);
        if (keys.empty()) continue;
        std::string line = inputs::code_cell(other) + ": quadrante " + inputs::code_of(other) +
                           ", na " + picture_name(which_image(other.c1, other.c2)) + ": ";
        for (std::size_t i = 0; i < keys.size(); ++i) line += (i ? "; " : "") + keys[i];
        off_grid.push_back(line);
    }
    if (off_grid.size() > 1) {
        text += "\nQuadrantes desenhados que a grade das plantas nao tem (" +
                std::to_string(off_grid.size()) + "):" + core::listing(off_grid);
    }
    throw std::runtime_error(text);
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
            "o campo 'marcador_fracao' no JSON de cores e grande demais: os marcadores nao "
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
