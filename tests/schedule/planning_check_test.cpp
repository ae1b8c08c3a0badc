#include "schedule/planning_check.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inputs/site_plan.hpp"
#include "support/dates.hpp"
#include "support/outcome.hpp"

namespace quinzenas::schedule {
namespace {

using namespace quinzenas::core;
using namespace quinzenas::inputs;

using test::outcome;
using test::ymd;

const std::optional<Date> NONE;
const Span STARTED{ymd(2026, 12, 15), NONE};  // started in the first fortnight, 14/12 to 27/12
const Span DONE{ymd(2026, 12, 15), ymd(2026, 12, 20)};

Quadrant quad(std::size_t row, long long c1, long long c2, std::string r1, std::string r2, Span geo,
              Span inf = {}, Span sup = {}) {
    return Quadrant{c1, c2, std::move(r1), std::move(r2), geo, inf, sup, row};
}

// A start or end of quadrant `q` that holds `value`, a blank value when `blank`.
UndatedCell cell(std::size_t q, Activity a, bool end, std::string value, bool blank = false) {
    return {q, a, end, blank, std::move(value)};
}

std::string checked(const Planning& planning, const Plan& grid = builtin_plan()) {
    return outcome([&] { check_planning(planning, FortnightSettings{}, grid); });
}

// Every start and end that holds neither a date nor a blank value is named with its cell, the
// first one in the words the run has always used, before the fortnights are made.
TEST(CheckPlanning, EveryValueThatIsNoDateIsNamed) {
    const Date d = ymd(2026, 12, 15);
    const Planning planning{
        {quad(4, 1, 2, "D", "C", {d, NONE}), quad(5, 1, 2, "D", "C", {d, NONE}),
         quad(6, 1, 2, "B", "C", {}, {}, {})},
        {cell(0, Activity::geo, true, "texto '20/12/2026'"),
         cell(1, Activity::inf, false, "numero 0", true),  // blank: it fails later
         cell(2, Activity::inf, false, "texto '21/12/2026'"),
         cell(2, Activity::sup, true, "valor logico VERDADEIRO")}};
    EXPECT_EQ(checked(planning),
              "unexpected: a planilha tem, entre as datas de inicio e termino, um valor que nao e "
              "data: texto '20/12/2026' na celula Planejamento!D4 (termino da geotecnia do "
              "quadrante 1-2/D-C)\n"
              "Celulas de inicio e termino que nao sao datas (3):\n"
              "  Planejamento!D4: texto '20/12/2026' (termino da geotecnia do quadrante 1-2/D-C)\n"
              "  Planejamento!E6: texto '21/12/2026' (inicio da infraestrutura do quadrante "
              "1-2/B-C)\n"
              "  Planejamento!H6: valor logico VERDADEIRO (termino da superestrutura do quadrante "
              "1-2/B-C)");

    // Twenty are listed, the rest counted.
    Planning many;
    for (std::size_t i = 0; i < 25; ++i) {
        many.quads.push_back(quad(4 + i, 1, 2, "D", "C", {}));
        many.undated.push_back(cell(i, Activity::geo, false, "hora 12:30"));
        many.undated.push_back(cell(i, Activity::geo, true, "duracao de 1.5 dias"));
    }
    const std::string got = checked(many);
    EXPECT_EQ(got.substr(0, got.find('\n')),
              "unexpected: a planilha tem, entre as datas de inicio e termino, um valor que nao e "
              "data: hora 12:30 na celula Planejamento!C4 (inicio da geotecnia do quadrante "
              "1-2/D-C)");
    EXPECT_NE(got.find("\nCelulas de inicio e termino que nao sao datas (50):\n"),
              std::string::npos);
    EXPECT_TRUE(
        got.ends_with("\n  Planejamento!D13: duracao de 1.5 dias (termino da geotecnia do "
                      "quadrante 1-2/D-C)\n  e mais 30"))
        << got;

    // A calendar beyond the limit is told first; a workbook whose only values are no dates
    // names them, not the lack of dates.
    Planning far = planning;
    far.quads[1].geo.end = ymd(2326, 1, 1);
    EXPECT_EQ(checked(far).substr(0, 20), "o calendario teria 7");
    EXPECT_TRUE(
        checked({{quad(4, 1, 2, "D", "C", {})}, {cell(0, Activity::geo, true, "numero 3")}})
            .starts_with("unexpected: a planilha tem, entre as datas de inicio e termino, um "
                         "valor que nao e data: numero 3 na celula Planejamento!D4"));
    // Blank values alone are no dates at all.
    EXPECT_EQ(
        checked({{quad(4, 1, 2, "D", "C", {})}, {cell(0, Activity::geo, false, "numero 0", true)}}),
        "a planilha nao tem nenhuma data preenchida.");
}

// A blank value a slide would compare with its day fails naming its cell and every cell that
// fails the same way: a start at once, an end once its activity has started; an end without a
// start is never compared.
TEST(CheckPlanning, BlankValuesTheSlidesWouldCompareAreNamed) {
    const Planning planning{
        {quad(4, 1, 2, "D", "C", STARTED), quad(5, 1, 2, "D", "C", {}),
         quad(6, 1, 2, "B", "C", {}, {ymd(2027, 1, 4), NONE}),
         quad(7, 1, 2, "A", "C", {}, {}, {ymd(2027, 2, 1), NONE}), quad(8, 1, 2, "A", "C", {})},
        {cell(1, Activity::geo, false, "numero 0", true),
         cell(2, Activity::inf, true, "valor logico FALSO", true),
         cell(4, Activity::sup, true, "numero 0", true)}};
    EXPECT_EQ(checked(planning),
              "unexpected: o inicio de uma atividade nao e uma data: numero 0 na celula "
              "Planejamento!C5 (inicio da geotecnia do quadrante 1-2/D-C)\n"
              "Celulas de inicio e termino que nao sao datas (2):\n"
              "  Planejamento!C5: numero 0 (inicio da geotecnia do quadrante 1-2/D-C)\n"
              "  Planejamento!F6: valor logico FALSO (termino da infraestrutura do quadrante "
              "1-2/B-C)");
    // Alone, it is named without a list.
    Planning one = planning;
    one.undated.erase(one.undated.begin());
    EXPECT_EQ(checked(one),
              "unexpected: o termino de uma atividade nao e uma data: valor logico FALSO na "
              "celula Planejamento!F6 (termino da infraestrutura do quadrante 1-2/B-C)");
}

// Of several faults, the one named is the one the slides would meet first: slide by slide, the
// rectangles quadrant by quadrant (a blank value before the grid), then the infrastructure
// markers (statuses, then corners), then the superstructure ones.
TEST(CheckPlanning, TheFaultTheSlidesWouldMeetFirstIsNamed) {
    const Span LATER{ymd(2027, 1, 4), NONE};  // started in the second fortnight
    const std::vector<Quadrant> quads = {
        quad(4, 1, 2, "D", "C", LATER, STARTED, STARTED),  // blank ends
        quad(5, 0, 2, "D", "C", LATER),                    // off the grid
        quad(6, 1, 2, "D", "C", {}, {}, {}),               // blank starts
        quad(7, 30, 31, "X", "A", {}, STARTED, STARTED),   // off the grid
        quad(8, 1, 2, "D", "C", {ymd(2027, 2, 1), NONE}),  // latest date: three fortnights
    };
    const UndatedCell geo_end = cell(0, Activity::geo, true, "numero 0", true);
    const UndatedCell inf_end = cell(0, Activity::inf, true, "numero 0", true);
    const UndatedCell sup_start = cell(2, Activity::sup, false, "numero 0", true);
    const UndatedCell inf_start = cell(2, Activity::inf, false, "numero 0", true);
    struct Case {
        std::vector<std::size_t> quads;
        std::vector<UndatedCell> undated;
        std::string first;
    } cases[] = {
        // On the first slide the markers of 30-31/X-A come before a superstructure status...
        {{3, 2, 4}, {sup_start}, "unexpected: linha 'X'"},
        // ...and after an infrastructure one.
        {{3, 2, 4},
         {inf_start},
         "unexpected: o inicio de uma atividade nao e uma data: numero 0 "
         "na celula Planejamento!E6"},
        // The second slide comes after everything of the first, whatever the quadrants' order.
        {{1, 3, 4}, {}, "unexpected: linha 'X'"},
        {{0, 1, 4},
         {geo_end, inf_end},
         "unexpected: o termino de uma atividade nao e uma data: "
         "numero 0 na celula Planejamento!F4"},
        // On one slide, quadrant by quadrant, and within one its status before its grid.
        {{0, 1, 4},
         {geo_end},
         "unexpected: o termino de uma atividade nao e uma data: numero 0 "
         "na celula Planejamento!D4"},
        {{1, 0, 4}, {geo_end}, "unexpected: coluna 0"},
        {{1, 4},
         {cell(1, Activity::geo, true, "numero 0", true)},
         "unexpected: o termino de uma atividade nao e uma data: numero 0 na celula "
         "Planejamento!D5"},
    };
    for (const Case& c : cases) {
        Planning p;
        for (const std::size_t i : c.quads) p.quads.push_back(quads[i]);
        for (UndatedCell u : c.undated) {
            u.quad = static_cast<std::size_t>(std::find(c.quads.begin(), c.quads.end(), u.quad) -
                                              c.quads.begin());
            p.undated.push_back(u);
        }
        const std::string got = checked(p);
        EXPECT_EQ(got.substr(0, c.first.size()), c.first) << got;
    }
}

// A quadrant drawn on some slide (it has a start) whose code the grid lacks fails at the lookup
// that misses, in its words, then names its picture, its cell and every drawn quadrant the grid
// lacks.
TEST(CheckPlanning, QuadrantsOffTheGridAreNamedTogether) {
    const std::vector<Quadrant> quads = {
        quad(4, 1, 2, "D", "C", STARTED), quad(5, 0, 2, "D", "E", STARTED),
        quad(6, 30, 31, "X", "A", {}, STARTED),
        quad(7, 49, 50, "D", "C", {NONE, ymd(2026, 12, 20)}),  // no start: never drawn
    };
    EXPECT_EQ(
        checked({quads, {}}),
        "unexpected: coluna 0 nao existe na imagem im1 (a planta de cima, a esquerda: primeira "
        "imagem do slide de quinzena, colunas 1 a 26); ela foi procurada para o quadrante 0-2/D-E "
        "da celula Planejamento!B5 (linha 5 da planilha)\n"
        "Quadrantes desenhados que a grade das plantas nao tem (2):\n"
        "  Planejamento!B5: quadrante 0-2/D-E, na planta de cima, a esquerda: coluna 0 nao "
        "existe na imagem im1; linha 'E' nao existe na imagem im1\n"
        "  Planejamento!B6: quadrante 30-31/X-A, na planta de baixo, a direita: linha 'X' nao "
        "existe na imagem im2");
    EXPECT_EQ(checked({{quads[0], quads[2], quads[3]}, {}}),
              "unexpected: linha 'X' nao existe na imagem im2 (a planta de baixo, a direita: "
              "segunda imagem do slide de quinzena, colunas 26 a 48); ela foi procurada para o "
              "quadrante 30-31/X-A da celula Planejamento!B6 (linha 6 da planilha)");
    EXPECT_EQ(checked({{quads[0], quads[3]}, {}}), "ok");

    // A rectangle looks up c1, c2, r1, r2; markers go corner by corner, the column before the
    // row: c1, r1, r2, c2.
    EXPECT_EQ(checked({{quad(9, 26, 49, "A1", "X", STARTED)}, {}}).substr(0, 22),
              "unexpected: coluna 49 ");
    EXPECT_EQ(checked({{quad(9, 26, 49, "A1", "X", {}, DONE)}, {}}).substr(0, 22),
              "unexpected: linha 'X' ");
    EXPECT_TRUE(checked({{quad(9, 25, 27, "A1", "A", {}, {}, DONE)}, {}})
                    .starts_with("unexpected: coluna 25 nao existe na imagem im2 "));

    // A plan of the colours file names its picture in words; it needs no placement.
    const PlanPicture centro{"Centro", 1000, 500, 3, {100, 200, 300}, {{"A", 100}, {"B", 300}}};
    PlanPicture norte = centro;
    norte.name = "Norte";
    norte.first_col = 1;
    EXPECT_EQ(checked({{quad(7, 1, 4, "A", "B", STARTED)}, {}}, plan_grid({norte, centro})),
              "unexpected: coluna 1 nao existe na imagem \"Centro\" (a imagem \"Centro\" do "
              "slide de quinzena, colunas 3 a 5 em 'planta.imagens[2]' no JSON de cores); ela foi "
              "procurada para o quadrante 1-4/A-B da celula Planejamento!B7 (linha 7 da "
              "planilha)");
}

// With actual dates, a quadrant drawn only through them (no planned start) is checked against the
// grid too, and a code the grid lacks stops naming its cell; a quadrant without actual dates is not
// looked at here.
TEST(PlanningCheck, AQuadrantWithActualDatesOffTheGridStops) {
    Quadrant unplanned = quad(9, 1, 2, "D", "Z", {});
    unplanned.inf_real = STARTED;
    const Quadrant off_grid_without_actual = quad(10, 1, 2, "Q", "C", {});
    const Quadrant on_grid = [] {
        Quadrant q = quad(11, 1, 2, "D", "C", {});
        q.geo_real = DONE;
        return q;
    }();
    EXPECT_EQ(outcome([&] {
                  require_actual_on_grid({on_grid, off_grid_without_actual}, builtin_plan());
              }),
              "ok");
    const std::string got = outcome([&] {
        require_actual_on_grid({on_grid, unplanned}, builtin_plan());
    });
    EXPECT_EQ(got.rfind("a planilha tem datas realizadas em quadrantes que a grade das plantas nao "
                        "tem",
                        0),
              0u)
        << got;
    EXPECT_NE(got.find("Planejamento!B9: quadrante 1-2/D-Z"), std::string::npos) << got;
}

}  // namespace
}  // namespace quinzenas::schedule
