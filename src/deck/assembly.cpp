#include "deck/assembly.hpp"

#include <algorithm>

#include "core/quote.hpp"
#include "core/stop.hpp"
#include "deck/check_slide.hpp"
#include "deck/duplicate.hpp"
#include "deck/overlays.hpp"
#include "deck/plan_pictures.hpp"
#include "deck/title_legend.hpp"
#include "presentation/hidden_slide.hpp"
#include "presentation/presentation.hpp"
#include "presentation/properties.hpp"
#include "presentation/sections.hpp"
#include "presentation/shape_ids.hpp"
#include "schedule/crop.hpp"
#include "schedule/progress.hpp"

namespace quinzenas::deck {

namespace {

constexpr std::size_t TEMPLATE_IDX = 1;  // the fortnight slide
constexpr std::size_t CLOSING_IDX = 2;   // the closing slide

}  // namespace

std::size_t assemble_deck(const std::string& template_path, const std::string& output_path,
                          const std::vector<schedule::Period>& periods,
                          const std::vector<inputs::Quadrant>& quads,
                          const inputs::ColourTables& tables, const inputs::SitePlan& site,
                          OverlayKit& kit, const SlideProgress& progress,
                          const std::optional<Curve>& curve,
                          const std::optional<core::Date>& status_date) {
    presentation::Presentation prs = presentation::open_presentation(template_path);
    if (presentation::slide_id_entries(prs).size() < 3) {
        throw core::Stop(
            "o modelo .pptx precisa ter pelo menos 3 slides (capa, slide de quinzena, "
            "encerramento).");
    }
    const presentation::Slide described_on = presentation::slide_at(prs, TEMPLATE_IDX);
    const schedule::Plan plan =
        plan_on(described_on, sized_pictures(prs, described_on, site.pictures), tables.marker_frac);
    schedule::require_quadrants_shown(plan, quads);
    update_legend_colors(presentation::slide_at(prs, TEMPLATE_IDX), tables);
    const presentation::Slide fortnight_slide = presentation::slide_at(prs, TEMPLATE_IDX);
    const bool fortnight_hidden = presentation::is_hidden(fortnight_slide);
    // Copies take slide 2's shape ids as they are; overlays come above all of them, and when
    // those leave no room above them, from the gaps below.
    const presentation::ShapeIds ids = presentation::shape_ids(fortnight_slide);
    presentation::reserve_ids(kit.ids, ids);
    kit.highest_shape = core::quote(ids.highest_name);

    // One slide at a time is made, finished and handed over to be compressed, so that the deck
    // is never held whole. The copies are made from the fortnight slide as it is now (legend
    // recoloured, the template's title), kept apart as its markup, so that the fortnight slide
    // can be finished first; copies differ in their title only, so all but its shape is held once
    // for them all.
    // With "conferir", the check slide comes first, a copy like the others; the S-curve slide
    // comes after the last fortnight.
    const std::size_t checks = site.check && !periods.empty() ? 1 : 0;
    const std::size_t curves = curve && !periods.empty() ? 1 : 0;
    const std::size_t total =
        presentation::slide_id_entries(prs).size() - 1 + checks + periods.size() + curves;
    std::size_t finished = total - checks - periods.size() - curves;
    if (!periods.empty()) {
        const presentation::Slide first = presentation::slide_at(prs, TEMPLATE_IDX);
        presentation::SlideSource source =
            periods.size() + checks > 1 ? presentation::keep_as_source(first, {TITLE_SHAPE_NAME})
                                        : presentation::SlideSource{};
        if (checks) {
            add_check_slide(prs, source, plan, kit);
            if (progress) progress(++finished, total);
        }
        // A fortnight slide's title, then its overlays.
        const auto title = [&](const presentation::Slide& slide, const schedule::Period& period) {
            set_quinzena_title(slide, period,
                               status_date ? schedule::title_suffix(period, *status_date) : "");
        };
        const auto draw = [&](const presentation::Slide& slide, const schedule::Period& period) {
            std::optional<StatusView> view;
            if (status_date) view = StatusView{period, *status_date};
            draw_overlays(prs, slide,
                          plan_overlays(plan, period.p_end, quads, tables.marker_frac, kit, view),
                          kit);
            if (progress) progress(++finished, total);
        };
        title(first, periods[0]);
        const std::optional<CurveSlideSource> curve_source =
            curve ? std::optional(keep_for_curve(prs, first, plan)) : std::nullopt;
        draw(first, periods[0]);
        for (std::size_t i = 1; i < periods.size(); ++i) {
            const presentation::Slide copy = duplicate_slide(prs, source);
            title(copy, periods[i]);
            draw(copy, periods[i]);
        }
        if (curve_source) {
            add_curve_slide(prs, *curve_source, *curve, periods);
            if (progress) progress(++finished, total);
        }
    }
    presentation::move_slide_to_end(prs, CLOSING_IDX);
    // The check slide, made right after the closing slide, goes before the first fortnight.
    if (checks) presentation::move_slide(prs, TEMPLATE_IDX + 1, TEMPLATE_IDX);
    presentation::regroup_sections(prs);
    // A hidden fortnight slide gives hidden copies.
    const std::size_t copies = periods.empty() ? 0 : periods.size() - 1 + checks;
    presentation::update_slide_count(prs, fortnight_hidden ? copies : 0);
    const std::size_t slides = presentation::slide_id_entries(prs).size();
    presentation::save_presentation(prs, output_path);
    return slides;
}

}  // namespace quinzenas::deck
