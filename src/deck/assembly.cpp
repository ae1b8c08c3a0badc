#include "deck/assembly.hpp"

#include <algorithm>

#include "deck/duplicate.hpp"
#include "deck/overlays.hpp"
#include "deck/title_legend.hpp"
#include "core/stop.hpp"
#include "ooxml/presentation.hpp"

namespace quinzenas::deck {

namespace {

constexpr std::size_t TEMPLATE_IDX = 1;  // the fortnight slide
constexpr std::size_t CLOSING_IDX = 2;   // the closing slide

}  // namespace

std::size_t assemble_deck(const std::string& template_path, const std::string& output_path,
                          const std::vector<schedule::Period>& periods,
                          const std::vector<inputs::Quadrant>& quads,
                          const inputs::ColourTables& tables, Markup& markup) {
    ooxml::Presentation prs = ooxml::open_presentation(template_path);
    if (ooxml::slide_id_entries(prs).size() < 3) {
        throw core::Stop(
            "ERRO: o modelo .pptx precisa ter pelo menos 3 slides (capa, slide de quinzena, "
            "encerramento).");
    }
    update_legend_colors(ooxml::slide_at(prs, TEMPLATE_IDX), tables);
    // Copies take slide 2's shape ids as they are; overlays come above all of them.
    markup.shape_id_counter = std::max(markup.shape_id_counter,
                                       ooxml::highest_shape_id(ooxml::slide_at(prs, TEMPLATE_IDX)));

    std::vector<ooxml::Slide> targets{ooxml::slide_at(prs, TEMPLATE_IDX)};
    for (std::size_t i = 1; i < periods.size(); ++i) {
        targets.push_back(duplicate_slide(prs, TEMPLATE_IDX));
    }
    for (std::size_t i = 0; i < periods.size(); ++i) {
        set_quinzena_title(targets[i], periods[i]);
        add_quadrant_overlays(prs, targets[i], periods[i].p_end, periods.back().p_end, quads,
                              tables.marker_frac, markup);
    }
    ooxml::move_slide_to_end(prs, CLOSING_IDX);
    ooxml::regroup_sections(prs);
    ooxml::update_slide_count(prs);
    ooxml::save_presentation(prs, output_path);
    return ooxml::slide_id_entries(prs).size();
}

}  // namespace quinzenas::deck
