// Writes a large deck from the example template.
// Usage: bench_deck <template.pptx> <output.pptx> <quadrants> <fortnights> [days]
// (`days` per period, 14 unless given: 1-day periods make many slides from few quadrants)
// Prints the deck's counts, the wall time of the assembly (open, legend, copies, titles,
// overlays, save) in milliseconds and the process's peak memory in KB. The process is set up
// as the program's (driver::prepare_process), so that it runs as the program runs.
#include <sys/resource.h>

#include <chrono>
#include <iostream>
#include <string>

#include "deck/assembly.hpp"
#include "driver/platform.hpp"
#include "schedule/calendar.hpp"

using namespace quinzenas::core;
using namespace quinzenas::inputs;
using namespace quinzenas::schedule;
using namespace quinzenas::deck;

namespace {

// `count` quadrants over every quadrant of both pictures (again and again), their activities
// spread so that the works last exactly `periods` periods of `days` days from `start`.
std::vector<Quadrant> make_quadrants(std::size_t count, long long periods, long long days,
                                     Date start) {
    const char* ROWS[] = {"D", "C", "B1", "B", "A1", "A"};
    const long long span = periods * days;
    std::vector<Quadrant> quads;
    while (quads.size() < count) {
        for (long long c = 1; c < 48 && quads.size() < count; ++c) {
            if (c == 25) continue;  // 25-26 belongs to the first picture; 26-27 to the second
            for (int r = 0; r < 5 && quads.size() < count; ++r) {
                const long long k = static_cast<long long>(quads.size());
                const long long s = k * span * 6 / 10 / static_cast<long long>(count);
                auto day = [&](long long d) { return CellValue{add_days(start, d)}; };
                quads.push_back(Quadrant{c,
                                         c + 1,
                                         ROWS[r],
                                         ROWS[r + 1],
                                         {day(s), day(s + span / 10)},
                                         {day(s + span / 20), day(s + span / 5)},
                                         {day(s + span / 10), day(s + span * 2 / 5)}});
            }
        }
    }
    quads.back().sup.end = CellValue{add_days(start, span - 1)};  // the last day of the last one
    return quads;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        std::cerr << "usage: bench_deck <template.pptx> <output.pptx> <quadrants> <fortnights> "
                     "[days]\n";
        return 2;
    }
    quinzenas::driver::prepare_process();
    const std::size_t count = std::stoul(argv[3]);
    const long long fortnights = std::stoll(argv[4]);
    FortnightSettings settings;
    if (argc == 6) settings.period_days = std::stoll(argv[5]);
    const std::vector<Quadrant> quads =
        make_quadrants(count, fortnights, settings.period_days, settings.start);
    const std::vector<Period> periods = build_periods(quads, settings);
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
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const auto t0 = std::chrono::steady_clock::now();
    const std::size_t slides = assemble_deck(argv[1], argv[2], periods, quads, tables, {}, markup);
    const auto t1 = std::chrono::steady_clock::now();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto cpu_ms = [](const rusage& u) {
        return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
               static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
    };
    std::cout << "quadrants " << quads.size() << ", fortnights " << periods.size() << ", slides "
              << slides << ", overlay shapes " << markup.ids.counter - FIRST_OVERLAY_ID_AFTER
              << "\n"
              << "assembly ms " << std::chrono::duration<double, std::milli>(t1 - t0).count()
              << "\n"
              << "assembly cpu ms " << cpu_ms(usage) - cpu_ms(before) << "\n"
              << "peak memory KB " << usage.ru_maxrss << "\n";
}
