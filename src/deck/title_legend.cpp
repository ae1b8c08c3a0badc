/*
 * Writes a fortnight slide's title and recolours its legend. The title goes into the last run of
 * the first paragraph of the top-level shape named TITLE_SHAPE_NAME; a missing shape or an empty
 * paragraph is a runtime_error, with a hint when such a shape sits only inside a group. The legend
 * is recoloured either by the names the colours file lists, searched through every shape including
 * grouped ones, or, without such a list, by matching the vertical offset of "Rounded" children of
 * top-level groups against a fixed table that picks each colour key.
 */
#include "deck/title_legend.hpp"

#include <optional>
#include <stdexcept>
#include <unordered_map>

#include "core/listing.hpp"
#include "core/quote.hpp"
#include "core/stop.hpp"
#include "presentation/fill_and_outline.hpp"
#include "presentation/shape_tree.hpp"
#include "presentation/text_runs.hpp"

namespace quinzenas::deck {

namespace {

using core::Activity;
using core::ColourKey;
using core::Status;
using presentation::Shape;

// A vertical offset on the slide and the colour key of the legend rectangle found there.
struct LegendEntry {
    long long y;
    ColourKey key;
};

// Neighbouring offsets lie at least 387920 apart, far more than twice LEGEND_TOLERANCE, so at most
// one entry can match any given y.
const LegendEntry LEGEND_Y_TO_KEY[] = {
    {4200000, {Activity::geo, Status::andamento}}, {4597600, {Activity::geo, Status::concluido}},
    {4993578, {Activity::sup, Status::andamento}}, {5381498, {Activity::sup, Status::concluido}},
    {5802852, {Activity::inf, Status::andamento}}, {6190772, {Activity::inf, Status::concluido}},
};
// The bounds are strict on both sides. A y of 4203000 matches the first entry, but 4205000 matches
// nothing.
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
    // This is used only to add a hint to the error raised when the title is missing.
    for (Shape group : presentation::shapes(slide)) {
        if (!is_group(group)) continue;
        for (Shape child : presentation::shapes(group)) {
            if (name(child) == TITLE_SHAPE_NAME) return group;
        }
    }
    return std::nullopt;
}

// Every shape of the slide, at the top level and inside groups, in document order.
void each_shape(Shape parent, std::vector<Shape>& out) {
    // The search is depth-first, so the shapes of a group follow the group itself and come before
    // its later siblings, at any depth of nesting.
    for (Shape s : presentation::shapes(parent)) {
        out.push_back(s);
        if (is_group(s)) each_shape(s, out);
    }
}

// Recolours the shapes the colours file names, as the legend rectangles are.
void recolour_named(const presentation::Slide& slide,
                    const std::vector<inputs::LegendShape>& legend) {
    std::vector<Shape> all;
    each_shape(Shape{presentation::shape_tree(slide)}, all);
    // Shapes are grouped by name, so one legend entry recolours every shape that shares its name.
    std::unordered_map<std::string, std::vector<Shape>> by_name;
    for (Shape s : all) by_name[name(s)].push_back(s);
    for (const inputs::LegendShape& entry : legend) {
        const auto found = by_name.find(entry.name);
        if (found == by_name.end()) {
            std::vector<std::string> names;  // each name once, in the slide's order
            for (Shape s : all) {
                const std::vector<Shape>& named = by_name.at(name(s));
                // A name is listed only at the shape that is first in its by_name list, so each
                // name appears once, in slide order.
                if (named.front().node == s.node) names.push_back(core::quote(name(s)));
            }
            throw core::Stop("o slide de quinzena do modelo (" + slide.part.str() +
                             ") nao tem a forma " + core::quote(entry.name) + " ('" + entry.key +
                             "' no JSON de cores): confira o nome no painel de selecao do "
                             "programa de apresentacoes. As formas que ele tem (" +
                             std::to_string(names.size()) + "):" + core::listing(names));
        }
        for (Shape s : found->second) {
            // A shape without its own properties, such as a group, has no fill to set. Every shape
            // of the name is checked before the loop moves on.
            if (!has_properties(s)) {
                throw core::Stop("a forma " + core::quote(entry.name) + " ('" + entry.key +
                                 "' no JSON de cores) do slide de quinzena do modelo nao tem "
                                 "preenchimento proprio (e um grupo?): de o nome de cada "
                                 "retangulo da legenda, nao o do grupo.");
            }
            // A shape without an outline is given one first, so every named shape takes the border
            // colour.
            presentation::ensure_outline(s);
            set_fill(s, {entry.fill_hex, ALPHA_LEGEND});
            set_outline_fill(s, {entry.border_hex, std::nullopt});
        }
    }
}

}  // namespace

void set_quinzena_title(const presentation::Slide& slide, const schedule::Period& period,
                        const std::string& suffix) {
    set_title(slide, "Quinzena " + schedule::describe_period(period) + suffix);
}

void set_title(const presentation::Slide& slide, const std::string& title) {
    // Only top-level shapes are searched. A text box of this name inside a group is never written
    // to.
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
    // Only the last run of the first paragraph is passed to set_text. This function leaves the
    // other runs as they are.
    presentation::set_text(runs.back(), title);
}

void update_legend_colors(const presentation::Slide& slide, const inputs::ColourTables& tables) {
    // When the colours file names the legend shapes, the positional search below is skipped
    // entirely.
    if (!tables.legend.empty()) {
        recolour_named(slide, tables.legend);
        return;
    }
    for (Shape group : presentation::shapes(slide)) {
        if (!is_group(group)) continue;
        for (Shape child : presentation::shapes(group)) {
            const std::string child_name = name(child);
            if (!child_name.starts_with("Rounded")) continue;
            const std::optional<long long> y = position(child).y;
            // A child without a vertical offset, or whose offset matches no table entry, is passed
            // over silently.
            const ColourKey* key = y ? legend_key(*y) : nullptr;
            if (!key) continue;
            // Unlike the named path, a legend rectangle found by its position raises a
            // runtime_error, not a Stop, when it has no properties or no outline.
            if (!has_properties(child)) {
                throw std::runtime_error("retangulo da legenda " + core::quote(child_name, '\'') +
                                         " sem propriedades de forma (p:spPr)" +
                                         in_slide(slide, &group));
            }
            if (!has_outline(child)) {
                throw std::runtime_error("retangulo da legenda " + core::quote(child_name, '\'') +
                                         " sem contorno (a:ln)" + in_slide(slide, &group));
            }
            // The tables must hold every key of LEGEND_Y_TO_KEY, or at throws std::out_of_range.
            set_fill(child, {tables.color_hex.at(*key), ALPHA_LEGEND});
            set_outline_fill(child, {tables.border_hex.at(*key), std::nullopt});
        }
    }
}

}  // namespace quinzenas::deck
