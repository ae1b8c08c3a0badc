#include "driver/run.hpp"

#include <filesystem>
#include <iostream>
#include <optional>

#include "core/paths.hpp"
#include "deck/assembly.hpp"
#include "deck/curve_slide.hpp"
#include "deck/markup.hpp"
#include "driver/discovery.hpp"
#include "driver/platform.hpp"
#include "driver/progress.hpp"
#include "inputs/actual_dates.hpp"
#include "inputs/colours.hpp"
#include "inputs/curve_settings.hpp"
#include "inputs/progress_settings.hpp"
#include "inputs/site_plan.hpp"
#include "inputs/workbook.hpp"
#include "schedule/calendar.hpp"
#include "schedule/geometry.hpp"
#include "schedule/progress.hpp"

namespace quinzenas::driver {

namespace {

using core::path_from_utf8;
using core::utf8_of;

std::string file_name(const std::string& path) { return utf8_of(path_from_utf8(path).filename()); }

// The template's name less its last extension, with "_ATUALIZADO.pptx", in the working folder.
std::string output_path(const std::string& folder, const std::string& template_path) {
    return core::join_path(folder,
                           utf8_of(path_from_utf8(template_path).stem()) + "_ATUALIZADO.pptx");
}

}  // namespace

void run() {
    // A long run shows how many slides are written, on a console only.
    ProgressLine progress{std::cout, stdout_is_console(), Clock::now()};
    const ProgressLineGuard erase_progress{progress};

    // 1. Working folder.
    const std::string folder = base_dir();
    std::cout << "Pasta de trabalho: " << folder << "\n" << std::flush;

    // 2. The three inputs.
    const Inputs in = find_inputs(folder);
    std::cout << "  cores  : " << file_name(in.colours) << "\n"
              << "  xlsx   : " << file_name(in.workbook) << "\n"
              << "  modelo : " << file_name(in.template_deck) << "\n"
              << std::flush;

    // 3. The colours file, parsed once; its sections are read at the stages that need them.
    require_not_held(in.colours, Use::read);
    const nlohmann::json colours = inputs::load_colours(in.colours);
    const std::string out_path = output_path(folder, in.template_deck);

    // 4. The planning workbook, with the actual dates when the colours file keeps them.
    const std::optional<inputs::ProgressSettings> actual = inputs::read_progress_settings(colours);
    require_not_held(in.workbook, Use::read);
    const std::vector<inputs::Quadrant> quads =
        inputs::parse_quads(in.workbook, actual ? actual->first_column : 0);
    inputs::check_quads(quads);

    // 5. Fortnight settings and the fortnights, up to the status date.
    const inputs::FortnightSettings settings = inputs::read_fortnight_settings(colours);
    schedule::require_periods_within(quads, settings, schedule::MAX_PERIODS);
    std::vector<schedule::Period> periods = schedule::build_periods(quads, settings);
    if (actual) {
        inputs::check_actual_dates(quads, actual->first_column, actual->status_date);
        periods = schedule::extend_periods(std::move(periods), actual->status_date,
                                           settings.period_days, schedule::MAX_PERIODS,
                                           "a data de corte " + schedule::fmt(actual->status_date) +
                                               " (chave realizado.data_corte do arquivo de cores)");
    }

    // 6. Colour tables and overlay markup.
    inputs::ColourTables tables = inputs::read_colour_tables(colours);
    if (actual) inputs::add_late_colours(tables, actual->late);
    // The plan's pictures, when the colours file describes them, are placed where the template
    // shows them; the built-in plan is known now.
    const std::vector<inputs::PlanPicture> site = inputs::read_site_plan(colours);
    if (site.empty()) schedule::require_marker_fits(schedule::builtin_plan(), tables.marker_frac);
    deck::Markup markup = deck::make_markup(tables);
    // The S-curve slide, when the colours file asks for it.
    const std::optional<deck::Curve> curve =
        deck::curve_of(inputs::read_curve_settings(colours), quads, periods, tables,
                       actual ? std::optional<core::Date>(actual->status_date) : std::nullopt);

    // 7. The output deck. An earlier output that another program shows could not be replaced:
    // that is found before the work, not after it.
    require_not_held(in.template_deck, Use::read);
    require_not_held(out_path, Use::replace);
    const std::size_t slides = deck::assemble_deck(
        in.template_deck, out_path, periods, quads, tables, site, markup,
        [&](std::size_t finished, std::size_t total) {
            show_progress(progress, finished, total, Clock::now());
        },
        curve, actual ? std::optional<core::Date>(actual->status_date) : std::nullopt);
    clear_progress(progress);

    // 8. Summary.
    std::cout << "\nOK! Gerado: " << out_path << "\n"
              << "Total de slides: " << slides << "  |  Quinzenas: " << periods.size() << "\n"
              << "Primeira quinzena: " << schedule::describe_period(periods.front()) << "\n"
              << "Ultima quinzena:   " << schedule::describe_period(periods.back()) << "\n";
    if (actual) {
        std::cout << schedule::late_summary(actual->status_date,
                                            schedule::count_late(quads, actual->status_date))
                  << "\n";
    }
    std::cout << std::flush;
}

}  // namespace quinzenas::driver
