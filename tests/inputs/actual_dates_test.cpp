/*
 * Tests the reading and checking of actual start and end dates. `parse_quads` reads the pairs of
 * actual dates only when given the number of their first column, and `check_actual_dates` takes
 * quadrants, that first column and a cut date. The checker reports faults through a message that
 * `test::outcome` captures, or "ok" when there are none. Each stop names the first fault in a
 * sentence and then lists every faulty cell with a count.
 */
#include "inputs/actual_dates.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/dates.hpp"
#include "support/fixtures.hpp"
#include "support/outcome.hpp"

namespace quinzenas::inputs {
namespace {

using core::Activity;
using test::ymd;

// Columns count from 1, so K is 11. The six columns from K to P hold the geotechnical,
// infrastructure and superstructure actual dates as start and end pairs, as the assertions below
// show.
constexpr std::size_t COLUMN_K = 11;

TEST(ActualDates, ReadFromTheirColumnsOnlyWhenAsked) {
    const std::string path = test::fixture("realizado.xlsx").string();
    const std::vector<Quadrant> quads = parse_quads(path, COLUMN_K).quads;
    ASSERT_EQ(quads.size(), 2u);
    // K and L a start and end, M a zero (no date), N empty, O an empty text, P a date and time.
    const std::optional<core::Date> none;
    EXPECT_EQ(quads[0].geo_real.start, ymd(2027, 1, 5));
    EXPECT_EQ(quads[0].geo_real.end, ymd(2027, 1, 12));
    // Column M holds a zero and column N is empty, and neither yields a date.
    EXPECT_EQ(quads[0].inf_real.start, none);
    EXPECT_EQ(quads[0].inf_real.end, none);
    // Column O holds an empty text, which gives no start. Column P holds a date and time, of which
    // only the day 8 January is kept.
    EXPECT_EQ(quads[0].sup_real.start, none);
    EXPECT_EQ(quads[0].sup_real.end, ymd(2027, 1, 8));
    EXPECT_EQ(quads[1].inf_real.end, ymd(2027, 1, 9));
    // The planned span is still read beside the actual ones.
    EXPECT_EQ(quads[0].geo.start, ymd(2027, 1, 4));

    // Without the column argument, every actual span stays empty even though the workbook has the
    // cells filled.
    for (const Quadrant& q : parse_quads(path).quads) {
        for (const Activity a : {Activity::geo, Activity::inf, Activity::sup}) {
            EXPECT_EQ(actual_span_of(q, a).start, none);
            EXPECT_EQ(actual_span_of(q, a).end, none);
        }
    }
}

TEST(ActualDates, ValuesThatAreNoDatesStopNamingEveryCell) {
    const std::string path = test::fixture("realizado_nao_data.xlsx").string();
    // Both faults are reported: a text in K5 and a number with a fraction in N5. The first fault
    // also opens the sentence before the list.
    EXPECT_EQ(test::outcome([&] { parse_quads(path, COLUMN_K); }),
              "a planilha tem, entre as datas de inicio e termino realizados, um valor que nao e "
              "data: texto 'ontem' na celula Planejamento!K5 (inicio realizado da geotecnia do "
              "quadrante 3-4/C-B1).\n"
              "Celulas de inicio e termino realizados que nao sao datas (2):\n"
              "  Planejamento!K5: texto 'ontem' (inicio realizado da geotecnia do quadrante "
              "3-4/C-B1)\n"
              "  Planejamento!N5: numero 45000.5 (termino realizado da infraestrutura do "
              "quadrante 3-4/C-B1)");
    // Without the section the same workbook is read as ever.
    EXPECT_EQ(parse_quads(path).quads.size(), 2u);
}

// Builds quadrant 1-2/D-C with only the actual spans varying. The messages below place it on row 7
// of Planejamento.
Quadrant quadrant(Span geo_real, Span inf_real = {}, Span sup_real = {}) {
    Quadrant q{1, 2, "D", "C", {}, {}, {}, 7, geo_real, inf_real, sup_real};
    return q;
}

TEST(ActualDates, EachStopNamesTheCellAndTheQuadrant) {
    // The cut date is 20 January 2027. An end date equal to it is still accepted, as the fourth
    // case shows.
    const core::Date cut = ymd(2027, 1, 20);
    struct Case {
        Span geo_real;
        const char* message;
    } cases[] = {
        {{{}, ymd(2027, 1, 10)},
         "o termino realizado 10/01/2027 na celula Planejamento!J7 (termino realizado da "
         "geotecnia do quadrante 1-2/D-C) nao tem inicio realizado na celula Planejamento!I7: "
         "preencha o inicio ou apague o termino."},
        {{ymd(2027, 1, 12), ymd(2027, 1, 10)},
         "o termino realizado 10/01/2027 na celula Planejamento!J7 (termino realizado da "
         "geotecnia do quadrante 1-2/D-C) e anterior ao inicio realizado 12/01/2027 na celula "
         "Planejamento!I7."},
        {{ymd(2027, 1, 21), {}},
         "a data realizada 21/01/2027 na celula Planejamento!I7 (inicio realizado da geotecnia "
         "do quadrante 1-2/D-C) e posterior a data de corte 20/01/2027 (chave "
         "realizado.data_corte do arquivo de cores): o que foi realizado ja aconteceu. Confira a "
         "data ou a data de corte."},
        {{ymd(2027, 1, 10), ymd(2027, 1, 20)}, "ok"},
        {{ymd(2027, 1, 10), ymd(2027, 1, 10)}, "ok"},
    };
    for (const Case& c : cases) {
        // Column 9 is I, so the geotechnical start and end land in I7 and J7, and the
        // infrastructure pair lands in K7 and L7.
        EXPECT_EQ(test::outcome([&] { check_actual_dates({quadrant(c.geo_real)}, 9, cut); }),
                  c.message);
    }
    // Every fault is listed after the first one's sentence.
    const std::string all = test::outcome([&] {
        // This holds two faults at once: a geotechnical end with no start (J7), and an
        // infrastructure end on 1 February, after the cut (L7). They are listed in that order
        // under a count of 2.
        check_actual_dates({quadrant({{}, ymd(2027, 1, 10)}, {ymd(2027, 1, 2), ymd(2027, 2, 1)})},
                           9, cut);
    });
    EXPECT_NE(all.find("\nDatas realizadas a corrigir (2):\n"
                       "  Planejamento!J7 (termino realizado da geotecnia do quadrante 1-2/D-C): "
                       "termino sem inicio\n"
                       "  Planejamento!L7 (termino realizado da infraestrutura do quadrante "
                       "1-2/D-C): 01/02/2027 depois da data de corte"),
              std::string::npos)
        << all;
}

}  // namespace
}  // namespace quinzenas::inputs
