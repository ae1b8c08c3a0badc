#include "driver/build_deck.hpp"

#include "deck/curve_slide.hpp"
#include "deck/overlay_kit.hpp"
#include "inputs/actual_dates.hpp"
#include "inputs/colours.hpp"
#include "inputs/curve_settings.hpp"
#include "inputs/legend.hpp"
#include "inputs/progress_settings.hpp"
#include "inputs/site_plan.hpp"
#include "inputs/workbook.hpp"
#include "schedule/geometry.hpp"
#include "schedule/planning_check.hpp"
#include "schedule/progress.hpp"

namespace quinzenas::driver {

DeckSummary build_deck(const DeckInputs& in, const deck::SlideProgress& progress) {
    // The actual dates, when the colours file keeps them beside the plan.
    const std::optional<inputs::ProgressSettings> actual =
        inputs::read_progress_settings(in.colours);
    const std::optional<core::Date> status_date =
        actual ? std::optional<core::Date>(actual->status_date) : std::nullopt;

    // The planning workbook, its cells typed as they are read.
    const inputs::Planning planning =
        inputs::parse_quads(in.workbook, actual ? actual->first_column : 0);
    inputs::check_quads(planning.quads);

    // The colours file's sections.
    const inputs::FortnightSettings settings = inputs::read_fortnight_settings(in.colours);
    inputs::ColourTables tables = inputs::read_colour_tables(in.colours);
    if (actual) {
        inputs::add_late_colours(tables, actual->late);
        inputs::add_late_legend(tables, in.colours);
    }
    const inputs::SitePlan site = inputs::read_site_plan(in.colours);

    // The fortnights, and every start, end and code the slides will draw checked once against
    // them and the plan's grid, which needs nothing of the template.
    DeckSummary summary;
    const schedule::Plan grid = schedule::plan_grid(site.pictures);
    summary.periods = schedule::check_planning(planning, settings, grid);
    if (actual) {
        // The actual dates against each other and the status date, the quadrants they draw
        // against the grid, and the calendar up to the status date.
        inputs::check_actual_dates(planning.quads, actual->first_column, actual->status_date);
        schedule::require_actual_on_grid(planning.quads, grid);
        summary.periods =
            schedule::extend_periods(std::move(summary.periods), actual->status_date,
                                     settings.period_days, schedule::MAX_PERIODS,
                                     "a data de corte " + schedule::fmt(actual->status_date) +
                                         " (chave realizado.data_corte do arquivo de cores)");
        summary.late = schedule::late_summary(
            actual->status_date, schedule::count_late(planning.quads, actual->status_date));
    }

    // The S-curve slide, when the colours file asks for it.
    const std::optional<deck::Curve> curve =
        deck::curve_of(inputs::read_curve_settings(in.colours), planning.quads, summary.periods,
                       tables, status_date);

    // The deck: the plan placed where the template shows its pictures, one slide per fortnight.
    deck::OverlayKit kit = deck::make_overlay_kit(tables);
    summary.slides =
        deck::assemble_deck(in.template_deck, in.output, summary.periods, planning.quads, tables,
                            site, kit, progress, curve, status_date);
    return summary;
}

}  // namespace quinzenas::driver
