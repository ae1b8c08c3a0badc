#include "driver/build_deck.hpp"

#include "deck/curve_slide.hpp"
#include "deck/markup.hpp"
#include "inputs/colours.hpp"
#include "inputs/curve_settings.hpp"
#include "inputs/site_plan.hpp"
#include "inputs/workbook.hpp"
#include "schedule/geometry.hpp"
#include "schedule/planning_check.hpp"

namespace quinzenas::driver {

DeckSummary build_deck(const DeckInputs& in, const deck::SlideProgress& progress) {
    // The planning workbook, its cells typed as they are read.
    const inputs::Planning planning = inputs::parse_quads(in.workbook);
    inputs::check_quads(planning.quads);

    // The colours file's sections.
    const inputs::FortnightSettings settings = inputs::read_fortnight_settings(in.colours);
    const inputs::ColourTables tables = inputs::read_colour_tables(in.colours);
    const inputs::SitePlan site = inputs::read_site_plan(in.colours);

    // The fortnights, and every start, end and code the slides will draw checked once against
    // them and the plan's grid, which needs nothing of the template.
    DeckSummary summary;
    summary.periods =
        schedule::check_planning(planning, settings, schedule::plan_grid(site.pictures));

    // The S-curve slide, when the colours file asks for it.
    const std::optional<deck::Curve> curve = deck::curve_of(
        inputs::read_curve_settings(in.colours), planning.quads, summary.periods, tables);

    // The deck: the plan placed where the template shows its pictures, one slide per fortnight.
    deck::Markup markup = deck::make_markup(tables);
    summary.slides = deck::assemble_deck(in.template_deck, in.output, summary.periods,
                                         planning.quads, tables, site, markup, progress, curve);
    return summary;
}

}  // namespace quinzenas::driver
