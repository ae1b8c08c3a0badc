/*
 * Maps the site plan's grid onto the fortnight slide. A PlanImage holds a picture's column x and
 * row y positions in its pixels plus its placement; derive fills in the visible edges, the
 * pixel-to-EMU scales and the column step, and emu_x and emu_y use them to place any pixel.
 * builtin_plan builds the fixed two-picture plan. plan_grid reads the colours file's pictures
 * without placement, and described_plan then adds each size and placement, derives, and checks
 * scale, slide distance and picture bounds in that order. which_image, col_px, row_px and
 * quad_pixel_rect serve quadrants, and marker_size and marker_fits size the corner markers.
 */
#include "schedule/geometry.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/number_text.hpp"
#include "core/quote.hpp"
#include "core/stop.hpp"
#include "inputs/site_plan.hpp"

namespace quinzenas::schedule {

namespace {

// The derived values of a picture whose grid and placement are set.
void derive(PlanImage& img) {
    const double w = img.px_size.w;
    const double h = img.px_size.h;
    img.vis_x0 = img.at.crop_l * w;
    img.vis_y0 = img.at.crop_t * h;
    const double vis_x1 = (1 - img.at.crop_r) * w;
    const double vis_y1 = (1 - img.at.crop_b) * h;
    // On im1, uncropped, sx is 8200608 / 1442, about 5687 EMU per pixel. A crop that removes the
    // whole width makes the divisor zero, and crops that overlap make it negative; described_plan
    // rejects the resulting scale.
    img.sx = img.at.ext.w / (vis_x1 - img.vis_x0);
    img.sy = img.at.ext.h / (vis_y1 - img.vis_y0);
    const auto [lo, hi] = std::minmax_element(img.cols.begin(), img.cols.end());
    // Only the smallest and largest x count: on im1 the step is (1363.6 - 102.1) / 25 = 50.46
    // pixels.
    img.col_step = (*hi - *lo) / static_cast<double>(img.cols.size() - 1);
}

template <std::size_t N, std::size_t M>
PlanImage builtin_image(const char* key, const char* name, const char* words, Extent px,
                        long long first_col, const std::array<double, N>& cols,
                        const std::array<RowEntry, M>& rows, const Placement& at) {
    PlanImage img{key, name, words, px, first_col, {cols.begin(), cols.end()}, {}, at};
    for (const RowEntry& r : rows) img.rows.emplace_back(std::string(r.label), r.y);
    derive(img);
    return img;
}

double emu_x(const PlanImage& img, double px) {
    // On im1, column 1 at 102.1 px lands at 16846 + 102.1 x 5686.97, about 597486 EMU.
    return img.at.off.x + ((px - img.vis_x0) * img.sx);
}
double emu_y(const PlanImage& img, double py) {
    return img.at.off.y + ((py - img.vis_y0) * img.sy);
}

// Every grid column and row of a described plan lies within MAX_EMU / 4 of the slide's corner.
void require_on_slide(const Plan& plan) {
    // fabs covers positions left of or above the slide's corner, and a NaN fails the strict
    // comparison too.
    const auto near = [](double emu) { return std::fabs(emu) < MAX_EMU / 4; };
    for (ImageIndex i = 0; i < plan.images.size(); ++i) {
        const PlanImage& img = plan.images[i];
        // Each fail throws at once, so only the first value out of range is reported: pictures in
        // order, columns before rows.
        const auto fail = [&](const std::string& key, const std::string& what, double emu) {
            throw core::Stop("o campo '" + inputs::picture_key(i) + key +
                             "' no JSON de cores poe " + what + " longe demais do slide (a " +
                             core::number_text(emu) +
                             " EMU): confira esse valor, o tamanho em pixels da imagem " + img.key +
                             " e o corte dela no slide de quinzena.");
        };
        for (std::size_t c = 0; c < img.cols.size(); ++c) {
            const double x = emu_x(img, img.cols[c]);
            if (!near(x)) {
                // colunas_x counts from 1 while the column number starts at first_col: index 0 of
                // a grid starting at 26 is colunas_x[1], column 26.
                fail(".colunas_x[" + std::to_string(c + 1) + "]",
                     "a coluna " + std::to_string(img.first_col + static_cast<long long>(c)), x);
            }
        }
        for (const auto& [label, py] : img.rows) {
            const double y = emu_y(img, py);
            if (!near(y)) fail(".linhas_y." + label, "a linha " + label, y);
        }
    }
}

// Every grid column and row of a described plan lies on its picture: from 0 to the image's width
// (height) in pixels.
void require_within_pictures(const Plan& plan) {
    for (ImageIndex i = 0; i < plan.images.size(); ++i) {
        const PlanImage& img = plan.images[i];
        const auto fail = [&](const std::string& key, const std::string& what, double px,
                              const char* axis, double size) {
            throw core::Stop("o campo '" + inputs::picture_key(i) + key +
                             "' no JSON de cores poe " + what + " fora da imagem " + img.key +
                             ": " + axis + " " + core::number_text(px) +
                             ", mas a imagem vai de 0 a " + core::number_text(size) +
                             " pixels. Confira esse numero (um digito a mais ou trocado) e o "
                             "tamanho da imagem.");
        };
        for (std::size_t c = 0; c < img.cols.size(); ++c) {
            // A negated range test, so that a NaN position fails as well.
            if (!(img.cols[c] >= 0 && img.cols[c] <= img.px_size.w)) {
                fail(".colunas_x[" + std::to_string(c + 1) + "]",
                     "a coluna " + std::to_string(img.first_col + static_cast<long long>(c)),
                     img.cols[c], "x", img.px_size.w);
            }
        }
        for (const auto& [label, py] : img.rows) {
            if (!(py >= 0 && py <= img.px_size.h)) {
                fail(".linhas_y." + label, "a linha " + label, py, "y", img.px_size.h);
            }
        }
    }
}

// The size a picture of the colours file has once it is read from its image, if it was left out.
double size_of(const std::optional<double>& px, const std::string& what) {
    if (!px) core::internal_error("imagem da planta sem " + what + " em pixels");
    return *px;
}

}  // namespace

Plan builtin_plan() {
    Plan plan;
    plan.images.push_back(builtin_image(
        "im1", "planta de cima, a esquerda",
        "planta de cima, a esquerda: primeira imagem do slide de quinzena, colunas 1 a 26",
        IM1_PXSIZE, IM1_FIRST_COL, IM1_COLS_LIST, IM1_ROWPX, {IM1_OFF, IM1_EXT}));
    plan.images.push_back(builtin_image(
        "im2", "planta de baixo, a direita",
        "planta de baixo, a direita: segunda imagem do slide de quinzena, colunas 26 a 48",
        IM2_PXSIZE, IM2_FIRST_COL, IM2_COLS_LIST, IM2_ROWPX,
        {IM2_OFF, IM2_EXT, 0, IM2_CROP_T, 0, IM2_CROP_B}));
    return plan;
}

Plan plan_grid(const std::vector<inputs::PlanPicture>& pictures) {
    // Falls back to the built-in plan, already placed and derived, with described left false.
    if (pictures.empty()) return builtin_plan();
    Plan plan;
    plan.described = true;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const inputs::PlanPicture& p = pictures[i];
        // With first_col 26 and 23 x positions this is 48; it only feeds the picture's long
        // description.
        const long long last = p.first_col + static_cast<long long>(p.col_x.size()) - 1;
        const std::string quoted = core::quote(p.name);
        // Sizes default to 0 and the placement is empty; derive is not run, so sx, sy and col_step
        // stay 0 until described_plan.
        plan.images.push_back({quoted,
                               "imagem " + quoted,
                               "imagem " + quoted + " do slide de quinzena, colunas " +
                                   std::to_string(p.first_col) + " a " + std::to_string(last) +
                                   " em '" + inputs::picture_key(i) + "' no JSON de cores",
                               {p.width_px.value_or(0), p.height_px.value_or(0)},
                               p.first_col,
                               p.col_x,
                               p.row_y,
                               {}});
    }
    return plan;
}

Plan described_plan(const std::vector<inputs::PlanPicture>& pictures,
                    const std::vector<Placement>& at) {
    Plan plan = plan_grid(pictures);
    for (ImageIndex i = 0; i < plan.images.size(); ++i) {
        PlanImage& img = plan.images[i];
        img.px_size = {size_of(pictures[i].width_px, "largura"),
                       size_of(pictures[i].height_px, "altura")};
        // at.at is bounds-checked and throws std::out_of_range when there are fewer placements
        // than pictures.
        img.at = at.at(i);
        derive(img);
        // Negated, so NaN fails too: a zero width on the slide gives sx 0, a crop removing
        // everything an infinite, NaN or negative scale.
        if (!(img.sx > 0 && img.sy > 0 && std::isfinite(img.sx) && std::isfinite(img.sy))) {
            throw core::Stop("a imagem " + img.key + " do slide de quinzena ('" +
                             inputs::picture_key(i) +
                             "' no JSON de cores) nao mostra nada da planta: a sua largura ou "
                             "altura no slide e zero, ou o corte tira a imagem toda.");
        }
    }
    // The slide check runs first, so a value both far off the slide and outside its picture is
    // reported as off the slide.
    require_on_slide(plan);
    require_within_pictures(plan);
    return plan;
}

ImageIndex which_image(const Plan& plan, long long c1, long long c2) {
    const long long col = std::max(c1, c2);
    // The loop skips the last picture, which takes every column the earlier ones do not reach,
    // even one beyond its own grid. On the built-in plan, c1 25 and c2 27 give 27, past im1's 26,
    // so im2.
    for (ImageIndex i = 0; i + 1 < plan.images.size(); ++i) {
        const PlanImage& img = plan.images[i];
        if (img.first_col + static_cast<long long>(img.cols.size()) - 1 >= col) return i;
    }
    return plan.images.size() - 1;
}

std::optional<std::string> col_missing(const PlanImage& img, long long col) {
    // Compared before subtracting, so that no column number can overflow the index.
    if (col >= img.first_col && col - img.first_col < static_cast<long long>(img.cols.size())) {
        return std::nullopt;
    }
    return "coluna " + std::to_string(col) + " nao existe na imagem " + img.key;
}

std::optional<std::string> row_missing(const PlanImage& img, const std::string& row) {
    for (const auto& [label, y] : img.rows) {
        if (label == row) return std::nullopt;
    }
    return "linha '" + row + "' nao existe na imagem " + img.key;
}

double col_px(const PlanImage& img, long long col) {
    if (std::optional<std::string> missing = col_missing(img, col)) {
        throw std::runtime_error(*missing);
    }
    return img.cols[static_cast<std::size_t>(col - img.first_col)];
}

double row_px(const PlanImage& img, const std::string& row) {
    // Labels are searched in order, so with a duplicate label the first one wins, as in
    // row_missing.
    for (const auto& [label, y] : img.rows) {
        if (label == row) return y;
    }
    throw std::runtime_error(*row_missing(img, row));
}

PixelRect quad_pixel_rect(const Plan& plan, long long c1, long long c2, const std::string& r1,
                          const std::string& r2) {
    const ImageIndex i = which_image(plan, c1, c2);
    const PlanImage& img = plan.images[i];
    const double xa = col_px(img, c1);
    const double xb = col_px(img, c2);
    const double ya = row_px(img, r1);
    const double yb = row_px(img, r2);
    // The picture follows the larger column alone: on the built-in plan c1 20 with c2 30 picks
    // im2, which lacks column 20, so col_px throws.
    return {i, std::min(xa, xb), std::min(ya, yb), std::max(xa, xb), std::max(ya, yb)};
}

Extent marker_size(const PlanImage& img, double frac) {
    // Both sides start from col_step, so the marker is square in pixels; on im1 with frac 0.5 it
    // is 25.23 px, about 143482 EMU wide.
    return {(img.col_step * frac) * img.sx, (img.col_step * frac) * img.sy};
}

bool marker_fits(const Plan& plan, double frac) {
    for (const PlanImage& img : plan.images) {
        const Extent size = marker_size(img, frac);
        // Negated so that a NaN size fails; one picture over the limit fails the whole fraction.
        if (!(std::fabs(size.w) < MAX_EMU && std::fabs(size.h) < MAX_EMU)) return false;
    }
    return true;
}

void require_marker_fits(const Plan& plan, double frac) {
    if (!marker_fits(plan, frac)) {
        throw core::Stop(
            "o campo 'marcador_fracao' no JSON de cores e grande demais: os marcadores nao "
            "caberiam no slide (valor: " +
            core::number_text(frac) + ").");
    }
}

// Uses the same emu_x and emu_y as require_on_slide, so the positions written match those it
// checked.
Emu to_emu(const PlanImage& img, double px, double py) { return {emu_x(img, px), emu_y(img, py)}; }

}  // namespace quinzenas::schedule
