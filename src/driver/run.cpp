#include "driver/run.hpp"

#include <filesystem>
#include <iostream>

#include "deck/assembly.hpp"
#include "deck/markup.hpp"
#include "driver/discovery.hpp"
#include "driver/platform.hpp"
#include "driver/progress.hpp"
#include "inputs/colours.hpp"
#include "inputs/workbook.hpp"
#include "schedule/calendar.hpp"

namespace quinzenas {

namespace {

std::string file_name(const std::string& path) { return utf8_of(path_from_utf8(path).filename()); }

// The template's name less its last extension, with "_ATUALIZADO.pptx", in the working folder.
std::string output_path(const std::string& folder, const std::string& template_path) {
    return join_path(folder, utf8_of(path_from_utf8(template_path).stem()) + "_ATUALIZADO.pptx");
}

std::string describe(const Period& p) {
    return fmt_num(p.num) + " (" + fmt(p.p_start) + " a " + fmt(p.p_end) + ")";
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
    const nlohmann::json colours = load_colours(in.colours);
    const std::string out_path = output_path(folder, in.template_deck);

    // 4. The planning workbook.
    const std::vector<Quadrant> quads = parse_quads(in.workbook);
    check_quads(quads);

    // 5. Fortnight settings and the fortnights.
    const FortnightSettings settings = read_fortnight_settings(colours);
    const std::vector<Period> periods = build_periods(quads, settings);

    // 6. Colour tables and overlay markup.
    const ColourTables tables = read_colour_tables(colours);
    Markup markup = make_markup(tables);

    // 7. The output deck.
    const std::size_t slides =
        assemble_deck(in.template_deck, out_path, periods, quads, tables, markup,
                      [&](std::size_t finished, std::size_t total) {
                          show_progress(progress, finished, total, Clock::now());
                      });
    clear_progress(progress);

    // 8. Summary.
    std::cout << "\nOK! Gerado: " << out_path << "\n"
              << "Total de slides: " << slides << "  |  Quinzenas: " << periods.size() << "\n"
              << "Primeira quinzena: " << describe(periods.front()) << "\n"
              << "Ultima quinzena:   " << describe(periods.back()) << "\n"
              << std::flush;
}

}  // namespace quinzenas
