#include "deck/plan_pictures.hpp"

#include <string>

#include "core/listing.hpp"
#include "core/quote.hpp"
#include "core/stop.hpp"
#include "presentation/shapes.hpp"

namespace quinzenas::deck {

namespace {

// Crops are stored in thousandths of a percent.
constexpr double CROP_UNIT = 100000.0;

// The names of the slide's top-level pictures, quoted, as a list of a message.
std::string picture_names(const presentation::Slide& slide) {
    std::vector<std::string> names;
    for (const presentation::Shape& s : presentation::shapes(slide)) {
        if (presentation::kind(s) == presentation::ShapeKind::picture) {
            names.push_back(core::quote(presentation::name(s)));
        }
    }
    if (names.empty()) return " Ele nao tem nenhuma imagem fora de grupos.";
    return " As imagens que ele tem (" + std::to_string(names.size()) + "):" + core::listing(names);
}

// Where the picture of the colours file's key `key` lies on the fortnight slide.
schedule::Placement placement_of(const presentation::Slide& slide,
                                 const inputs::PlanPicture& picture, const std::string& key) {
    const std::string named =
        "a imagem " + core::quote(picture.name) + " ('" + key + ".nome' no JSON de cores)";
    const std::optional<presentation::Picture> found =
        presentation::picture_named(slide, picture.name);
    if (!found) {
        if (presentation::picture_in_group(slide, picture.name)) {
            throw core::Stop(named +
                             " esta dentro de um grupo no slide de quinzena do modelo: tire-a do "
                             "grupo (desagrupe) no programa de apresentacoes e salve o modelo.");
        }
        throw core::Stop("o slide de quinzena do modelo nao tem " + named +
                         ": confira o nome no painel de selecao do programa de apresentacoes." +
                         picture_names(slide));
    }
    if (!found->placement) {
        throw core::Stop(named +
                         " nao tem posicao e tamanho proprios no slide de quinzena do modelo: "
                         "mova-a um pouco no programa de apresentacoes e salve o modelo.");
    }
    const presentation::Placement& p = *found->placement;
    if (p.rot % 21600000 != 0) {
        throw core::Stop(named +
                         " esta girada no slide de quinzena do modelo: os quadrantes so sao "
                         "desenhados sobre imagens sem rotacao; desfaca a rotacao no programa de "
                         "apresentacoes.");
    }
    if (p.flip_h || p.flip_v) {
        throw core::Stop(named +
                         " esta espelhada no slide de quinzena do modelo: os quadrantes so sao "
                         "desenhados sobre imagens que nao estao espelhadas; desfaca o "
                         "espelhamento no programa de apresentacoes.");
    }
    return {{static_cast<double>(p.x), static_cast<double>(p.y)},
            {static_cast<double>(p.cx), static_cast<double>(p.cy)},
            static_cast<double>(found->crop.l) / CROP_UNIT,
            static_cast<double>(found->crop.t) / CROP_UNIT,
            static_cast<double>(found->crop.r) / CROP_UNIT,
            static_cast<double>(found->crop.b) / CROP_UNIT};
}

}  // namespace

schedule::Plan plan_on(const presentation::Slide& slide,
                       const std::vector<inputs::PlanPicture>& pictures, double marker_frac) {
    schedule::Plan plan = schedule::builtin_plan();
    if (!pictures.empty()) {
        std::vector<schedule::Placement> at;
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            at.push_back(
                placement_of(slide, pictures[i], "planta.imagens[" + std::to_string(i + 1) + "]"));
        }
        plan = schedule::described_plan(pictures, at);
    }
    // The one place where the size of the markers is judged, on either plan.
    schedule::require_marker_fits(plan, marker_frac);
    return plan;
}

}  // namespace quinzenas::deck
