#include "deck/title_legend.hpp"

#include <optional>
#include <stdexcept>

#include "core/quote.hpp"
#include "presentation/shapes.hpp"

namespace quinzenas::deck {

namespace {

using core::Activity;
using core::ColourKey;
using core::Status;
using presentation::Shape;

struct LegendEntry {
    long long y;
    ColourKey key;
};

const LegendEntry LEGEND_Y_TO_KEY[] = {
    {4200000, {Activity::geo, Status::andamento}}, {4597600, {Activity::geo, Status::concluido}},
    {4993578, {Activity::sup, Status::andamento}}, {5381498, {Activity::sup, Status::concluido}},
    {5802852, {Activity::inf, Status::andamento}}, {6190772, {Activity::inf, Status::concluido}},
};
constexpr long long LEGEND_TOLERANCE = 5000;

const ColourKey* legend_key(long long y) {
    for (const LegendEntry& e : LEGEND_Y_TO_KEY) {
        // Compared without subtracting, which could overflow for a y near the limits.
        if (y > e.y - LEGEND_TOLERANCE && y < e.y + LEGEND_TOLERANCE) return &e.key;
    }
    return nullptr;
}

// Where a shape of the template's fortnight slide lies, for messages: " no grupo 'Legenda' da
// parte ppt/slides/slide2.xml do modelo (o slide de quinzena)".
std::string in_slide(const presentation::Slide& slide, const Shape* group = nullptr) {
    return (group ? " no grupo '" + name(*group) + "'" : std::string()) + " da parte " +
           slide.part.str() + " do modelo (o slide de quinzena)";
}

// The first top-level group that holds a shape named "CaixaDeTexto 5", which the title is not.
std::optional<Shape> group_holding_title(const presentation::Slide& slide) {
    for (Shape group : presentation::shapes(slide)) {
        if (!is_group(group)) continue;
        for (Shape child : presentation::shapes(group)) {
            if (name(child) == TITLE_SHAPE_NAME) return group;
        }
    }
    return std::nullopt;
}

}  // namespace

void set_quinzena_title(const presentation::Slide& slide, const schedule::Period& period,
                        const std::string& suffix) {
    const std::optional<Shape> box = presentation::shape_named(slide, TITLE_SHAPE_NAME);
    if (!box) {
        std::string text = "titulo (CaixaDeTexto 5) nao encontrado no slide-modelo: nenhuma forma" +
                           in_slide(slide) + " se chama \"CaixaDeTexto 5\" fora de grupos";
        if (const std::optional<Shape> group = group_holding_title(slide)) {
            text +=
                " (ha uma dentro do grupo " + core::quote(name(*group), '\'') + ", que nao conta)";
        }
        throw std::runtime_error(text);
    }
    const std::vector<presentation::Run> runs = presentation::runs(*box, 0);
    if (runs.empty()) {
        throw std::runtime_error(
            "titulo (CaixaDeTexto 5) sem texto no primeiro paragrafo: a forma 'CaixaDeTexto 5'" +
            in_slide(slide) + " precisa de um trecho de texto no primeiro paragrafo");
    }
    presentation::set_text(runs.back(), "Quinzena " + schedule::describe_period(period) + suffix);
}

void update_legend_colors(const presentation::Slide& slide, const inputs::ColourTables& tables) {
    for (Shape group : presentation::shapes(slide)) {
        if (!is_group(group)) continue;
        for (Shape child : presentation::shapes(group)) {
            const std::string child_name = name(child);
            if (!child_name.starts_with("Rounded")) continue;
            const std::optional<long long> y = position(child).y;
            const ColourKey* key = y ? legend_key(*y) : nullptr;
            if (!key) continue;
            if (!has_properties(child)) {
                throw std::runtime_error("retangulo da legenda " + core::quote(child_name, '\'') +
                                         " sem propriedades de forma (p:spPr)" +
                                         in_slide(slide, &group));
            }
            if (!has_outline(child)) {
                throw std::runtime_error("retangulo da legenda " + core::quote(child_name, '\'') +
                                         " sem contorno (a:ln)" + in_slide(slide, &group));
            }
            set_fill(child, {tables.color_hex.at(*key), ALPHA_LEGEND});
            set_outline_fill(child, {tables.border_hex.at(*key), std::nullopt});
        }
    }
}

}  // namespace quinzenas::deck
