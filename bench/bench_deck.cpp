// Writes a large deck from the example template.
// Usage: bench_deck <template.pptx> <output.pptx> <quadrants> <fortnights> [days]
// (`days` per period, 14 unless given: 1-day periods make many slides from few quadrants)
// The quadrants are written into a copy of the example's workbook beside the output, and the deck
// is made by build_deck, as the program makes it. Prints the deck's counts, the wall time of
// build_deck (the workbook read and checked, then the assembly: open, legend, copies, titles,
// overlays, save) in milliseconds ("assembly ms") and the process's peak memory in KB. The process
// is set up as the program's (driver::prepare_process), so that it runs as the program runs.
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <regex>
#include <string>

#include "../tests/support/zip_edit.hpp"
#include "driver/build_deck.hpp"
#include "driver/platform.hpp"
#include "inputs/workbook.hpp"
#include "package/zip.hpp"
#include "schedule/calendar.hpp"

using namespace quinzenas::core;
using namespace quinzenas::inputs;
using namespace quinzenas::schedule;
using namespace quinzenas::driver;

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
                auto day = [&](long long d) { return add_days(start, d); };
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
    quads.back().sup.end = add_days(start, span - 1);  // the last day of the last one
    return quads;
}

// A planning workbook of `quads` at `out`: the example's workbook with its sheet rewritten, the
// dates as serial numbers in its date style (4).
void write_workbook(const std::string& example, const std::string& out,
                    const std::vector<Quadrant>& quads) {
    const long long epoch =
        std::chrono::sys_days{
            Date{std::chrono::year{1899}, std::chrono::month{12}, std::chrono::day{30}}}
            .time_since_epoch()
            .count();
    std::string sheet =
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<sheetData>";
    std::size_t row = 4;
    for (const Quadrant& q : quads) {
        const std::string r = std::to_string(row++);
        sheet += "<row r=\"" + r + "\"><c r=\"B" + r + "\" t=\"inlineStr\"><is><t>" + code_of(q) +
                 "</t></is></c>";
        const char* column = "CDEFGH";
        for (const Span* s : {&q.geo, &q.inf, &q.sup}) {
            for (const std::optional<Date>& d : {s->start, s->end}) {
                if (d) {
                    sheet += "<c r=\"" + std::string(1, *column) + r + "\" s=\"4\"><v>" +
                             std::to_string(std::chrono::sys_days{*d}.time_since_epoch().count() -
                                            epoch) +
                             "</v></c>";
                }
                ++column;
            }
        }
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
    quinzenas::test::write_edited_copy(example, out, {{"xl/worksheets/sheet1.xml", sheet}});
}

// The colours file of the bench: one colour for all, periods of `days` days.
nlohmann::json colours(long long days) {
    nlohmann::json doc;
    doc["quinzena"] = {{"duracao_dias", days}};
    for (const char* section : {"geotecnia", "infraestrutura", "superestrutura"}) {
        for (const char* status : {"andamento", "concluido"}) {
            doc[section][status] = {
                {"preenchimento", "FF8800"}, {"borda", "884400"}, {"alpha_preenchimento", 60}};
        }
    }
    return doc;
}

// The overlay shapes of the saved deck, by their names ("Infraestrutura 9003").
std::size_t overlay_shapes(const std::string& deck) {
    static const std::regex NAME("name=\"(Estaqueamento|Infraestrutura|Superestrutura) [0-9]+\"");
    const quinzenas::package::ZipReader z = quinzenas::package::open_zip(deck);
    std::size_t count = 0;
    for (const std::string& entry : quinzenas::package::entry_names(z)) {
        if (!entry.starts_with("ppt/slides/slide")) continue;
        const std::string xml = quinzenas::package::read_entry(z, entry);
        count += static_cast<std::size_t>(std::distance(
            std::sregex_iterator(xml.begin(), xml.end(), NAME), std::sregex_iterator()));
    }
    return count;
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
    const std::string output = argv[2];
    const std::string workbook = output + ".planejamento.xlsx";
    write_workbook(std::string(EXAMPLE_DIR) + "/planejamento.xlsx", workbook, quads);
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const auto t0 = std::chrono::steady_clock::now();
    const DeckSummary made = build_deck({colours(settings.period_days), workbook, argv[1], output});
    const auto t1 = std::chrono::steady_clock::now();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::filesystem::remove(workbook);
    const auto cpu_ms = [](const rusage& u) {
        return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
               static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
    };
    std::cout << "quadrants " << quads.size() << ", fortnights " << made.periods.size()
              << ", slides " << made.slides << ", overlay shapes " << overlay_shapes(output) << "\n"
              << "assembly ms " << std::chrono::duration<double, std::milli>(t1 - t0).count()
              << "\n"
              << "assembly cpu ms " << cpu_ms(usage) - cpu_ms(before) << "\n"
              << "peak memory KB " << usage.ru_maxrss << "\n";
}
