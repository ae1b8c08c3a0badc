/*
 * Checks that each quadrant's grid columns and rows fall inside the part of its plan picture that
 * the crop leaves visible. visible_part turns the crop fractions into a pixel rectangle, and
 * shows_x and shows_y test a position against it. first_hidden takes the picture which_image
 * picks, looks up c1, c2, then r1, r2, and returns the first one outside. require_quadrants_shown
 * runs this over every quadrant of a described plan, builds one long message and a list of all
 * hits, and throws a Stop.
 */
#include "schedule/crop.hpp"

#include "core/listing.hpp"
#include "core/number_text.hpp"
#include "core/stop.hpp"
#include "inputs/site_plan.hpp"
#include "inputs/workbook.hpp"

namespace quinzenas::schedule {

namespace {

// A column or row of a quadrant that the crop hides: how a list names it and its key.
struct Hidden {
    std::string what;  // "coluna 14 (x 130)"
    std::string key;   // "planta.imagens[2].colunas_x[1]"
};

// The first of the quadrant's columns and rows that its picture's crop hides, if any; none when
// the grid lacks one of them.
std::optional<Hidden> first_hidden(const Plan& plan, ImageIndex i, const inputs::Quadrant& q) {
    const PlanImage& img = plan.images[i];
    // A column or row missing from the grid gives none rather than a hit, so col_px and row_px
    // below cannot throw here; the drawing reports the missing one.
    for (const std::optional<std::string>& m : {col_missing(img, q.c1), col_missing(img, q.c2),
                                                row_missing(img, q.r1), row_missing(img, q.r2)}) {
        if (m) return std::nullopt;
    }
    const std::string key = inputs::picture_key(i);
    for (const long long c : {q.c1, q.c2}) {
        const double x = col_px(img, c);
        if (!shows_x(img, x)) {
            // The key's index counts from 1 within the picture: on a picture whose first_col is
            // 26, column 27 is colunas_x[2].
            return Hidden{"coluna " + std::to_string(c) + " (x " + core::number_text(x) + ")",
                          key + ".colunas_x[" + std::to_string(c - img.first_col + 1) + "]"};
        }
    }
    for (const std::string& r : {q.r1, q.r2}) {
        const double y = row_px(img, r);
        if (!shows_y(img, y)) {
            return Hidden{"linha " + r + " (y " + core::number_text(y) + ")",
                          key + ".linhas_y." + r};
        }
    }
    return std::nullopt;
}

}  // namespace

VisiblePart visible_part(const PlanImage& img) {
    // On im2 (485 pixels high, crop_t 0.03246) the visible part starts at y 0.03246 x 485, about
    // 15.7.
    return {img.at.crop_l * img.px_size.w, img.at.crop_t * img.px_size.h,
            (1 - img.at.crop_r) * img.px_size.w, (1 - img.at.crop_b) * img.px_size.h};
}

bool shows_x(const PlanImage& img, double px) {
    const VisiblePart v = visible_part(img);
    return px >= v.x0 && px <= v.x1;
}

bool shows_y(const PlanImage& img, double py) {
    const VisiblePart v = visible_part(img);
    return py >= v.y0 && py <= v.y1;
}

void require_quadrants_shown(const Plan& plan, const std::vector<inputs::Quadrant>& quads) {
    if (!plan.described) return;
    std::string first;
    std::vector<std::string> listed;
    for (const inputs::Quadrant& q : quads) {
        const ImageIndex i = which_image(plan, q.c1, q.c2);
        const std::optional<Hidden> hidden = first_hidden(plan, i, q);
        if (!hidden) continue;
        const PlanImage& img = plan.images[i];
        // Only the first hidden quadrant gets the long message; every hit, the first included,
        // goes to the list.
        if (first.empty()) {
            const VisiblePart v = visible_part(img);
            first = "o quadrante " + inputs::code_of(q) + " da celula " + inputs::code_cell(q) +
                    " (linha " + std::to_string(q.row) + " da planilha) cai numa parte da " +
                    img.name + " que o corte esconde no slide de quinzena: a " + hidden->what +
                    ", de '" + hidden->key + "' no JSON de cores, fica fora da parte visivel (x " +
                    core::number_text(v.x0) + " a " + core::number_text(v.x1) + ", y " +
                    core::number_text(v.y0) + " a " + core::number_text(v.y1) +
                    "). Confira esse numero e o corte da imagem no programa de apresentacoes.";
        }
        listed.push_back(inputs::code_cell(q) + ": quadrante " + inputs::code_of(q) + ", na " +
                         img.name + ": " + hidden->what);
    }
    if (first.empty()) return;
    // The list is appended only with two or more hits, as a single one is already named at length.
    if (listed.size() > 1) {
        first += "\nQuadrantes na parte escondida das imagens (" + std::to_string(listed.size()) +
                 "):" + core::listing(listed);
    }
    throw core::Stop(first);
}

}  // namespace quinzenas::schedule
