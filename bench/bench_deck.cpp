// Writes a large deck from the example template: about 600 quadrants over 100 fortnights.
// Usage: bench_deck <template.pptx> <output.pptx>
// Prints the time of the assembly (open, copies, overlays, save) in milliseconds.
#include <chrono>
#include <iostream>

#include "deck/assembly.hpp"
#include "schedule/calendar.hpp"

using namespace quinzenas::core;
using namespace quinzenas::inputs;
using namespace quinzenas::schedule;
using namespace quinzenas::deck;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: bench_deck <template.pptx> <output.pptx>\n";
        return 2;
    }
    const Date start{std::chrono::year{2026}, std::chrono::month{12}, std::chrono::day{14}};
    const char* ROWS[] = {"D", "C", "B1", "B", "A1", "A"};
    std::vector<Quadrant> quads;
    // Every quadrant of both pictures, each activity starting and ending at its own time.
    for (int pass = 0; pass < 3; ++pass) {
        for (long long c = 1; c < 48; ++c) {
            if (c == 25) continue;  // 25-26 belongs to the first picture; 26-27 to the second
            for (int r = 0; r < 5; ++r) {
                const long long k = static_cast<long long>(quads.size());
                auto day = [&](long long d) { return CellValue{add_days(start, d % 1400)}; };
                quads.push_back(Quadrant{c, c + 1, ROWS[r], ROWS[r + 1],
                                         {day(k * 2), day(k * 2 + 30)},
                                         {day(k * 2 + 10), day(k * 2 + 60)},
                                         {day(k * 2 + 20), day(k * 2 + 90)}});
            }
        }
    }
    FortnightSettings settings;
    std::vector<Period> periods = build_periods(quads, settings);
    if (periods.size() > 100) periods.resize(100);
    ColourTables tables;
    const Activity acts[] = {Activity::geo, Activity::inf, Activity::sup};
    for (Activity a : acts) {
        for (Status s : {Status::andamento, Status::concluido}) {
            tables.color_hex[{a, s}] = "FF8800";
            tables.border_hex[{a, s}] = "884400";
            tables.alpha_drawing_st[{a, s}] = 60000;
        }
    }
    Markup markup = make_markup(tables);
    const auto t0 = std::chrono::steady_clock::now();
    const std::size_t slides = assemble_deck(argv[1], argv[2], periods, quads, tables, markup);
    const auto t1 = std::chrono::steady_clock::now();
    std::cout << "quadrants " << quads.size() << ", fortnights " << periods.size() << ", slides "
              << slides << ", overlay shapes " << markup.shape_id_counter - 9000 << "\n"
              << "assembly ms "
              << std::chrono::duration<double, std::milli>(t1 - t0).count() << "\n";
}
