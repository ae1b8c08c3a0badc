#include "deck/assembly.hpp"

#include "deck/duplicate.hpp"
#include "deck/overlays.hpp"
#include "deck/title_legend.hpp"
#include "driver/stop.hpp"
#include "ooxml/presentation.hpp"

namespace quinzenas {

namespace {

constexpr std::size_t TEMPLATE_IDX = 1;  // the fortnight slide
constexpr std::size_t CLOSING_IDX = 2;   // the closing slide

}  // namespace

std::size_t assemble_deck(const std::string& template_path, const std::string& output_path,
                          const std::vector<Period>& periods, const std::vector<Quadrant>& quads,
                          const ColourTables& tables, Markup& markup,
                          const SlideProgress& progress) {
    Presentation prs = open_presentation(template_path);
    if (slide_id_entries(prs).size() < 3) {
        throw Stop(
            "ERRO: o modelo .pptx precisa ter pelo menos 3 slides (capa, slide de quinzena, "
            "encerramento).");
    }
    update_legend_colors(slide_at(prs, TEMPLATE_IDX), tables);

    // One slide at a time is made, finished and handed over to be compressed, so that the deck
    // is never held whole. The fortnight slide itself, the source of every copy, is finished
    // last; its overlays are written first, so that shape ids still follow the slides' order.
    const std::size_t total = slide_id_entries(prs).size() - 1 + periods.size();
    std::size_t finished = total - periods.size();
    if (!periods.empty()) {
        const std::string first_overlays =
            overlay_shapes(periods[0].p_end, quads, tables.marker_frac, markup);
        for (std::size_t i = 1; i < periods.size(); ++i) {
            const Slide copy = duplicate_slide(prs, TEMPLATE_IDX);
            set_quinzena_title(copy, periods[i]);
            add_quadrant_overlays(prs, copy, periods[i].p_end, quads, tables.marker_frac, markup);
            if (progress) progress(++finished, total);
        }
        const Slide first = slide_at(prs, TEMPLATE_IDX);
        set_quinzena_title(first, periods[0]);
        finish_slide(prs, first, [&](std::string& out) { out += first_overlays; });
        if (progress) progress(++finished, total);
    }
    move_slide_to_end(prs, CLOSING_IDX);
    save_presentation(prs, output_path);
    return slide_id_entries(prs).size();
}

}  // namespace quinzenas
