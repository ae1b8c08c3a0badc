#include "driver/run.hpp"

#include <filesystem>
#include <iostream>

#include "core/paths.hpp"
#include "driver/build_deck.hpp"
#include "driver/discovery.hpp"
#include "driver/platform.hpp"
#include "driver/progress.hpp"
#include "inputs/colours.hpp"
#include "schedule/calendar.hpp"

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

    // 3. The colours file, parsed once; build_deck reads its sections.
    require_not_held(in.colours, Use::read);
    DeckInputs deck_inputs{inputs::load_colours(in.colours), in.workbook, in.template_deck,
                           output_path(folder, in.template_deck)};

    // 4. Files another program holds could not be used: the inputs to read, and an earlier
    // output that another program shows, which could not be replaced. That is found before the
    // work, not after it.
    require_not_held(in.workbook, Use::read);
    require_not_held(in.template_deck, Use::read);
    require_not_held(deck_inputs.output, Use::replace);

    // 5. The deck, from the workbook's quadrants to the saved file.
    const DeckSummary made = build_deck(deck_inputs, [&](std::size_t finished, std::size_t total) {
        show_progress(progress, finished, total, Clock::now());
    });
    clear_progress(progress);

    // 6. Summary.
    std::cout << "\nOK! Gerado: " << deck_inputs.output << "\n"
              << "Total de slides: " << made.slides << "  |  Quinzenas: " << made.periods.size()
              << "\n"
              << "Primeira quinzena: " << schedule::describe_period(made.periods.front()) << "\n"
              << "Ultima quinzena:   " << schedule::describe_period(made.periods.back()) << "\n";
    if (!made.late.empty()) std::cout << made.late << "\n";
    std::cout << std::flush;
}

}  // namespace quinzenas::driver
