#include "schedule/crop.hpp"

#include <gtest/gtest.h>

#include "inputs/site_plan.hpp"
#include "inputs/workbook.hpp"
#include "support/dates.hpp"
#include "support/outcome.hpp"

namespace quinzenas::schedule {
namespace {

// Two pictures of 1000 x 500 pixels, columns at x 100, 200, 300 and rows A and B at y 100 and
// 300: "Norte" (columns 1 to 3) whole, "Sul" (columns 4 to 6) with its left quarter and its
// lower half cropped away, which hides its columns 4 and 5 and its row B.
Plan cropped_plan() {
    const auto picture = [](const char* name, long long first) {
        return inputs::PlanPicture{
            name, 1000, 500, first, {100, 200, 300}, {{"A", 100}, {"B", 300}}};
    };
    return described_plan(
        {picture("Norte", 1), picture("Sul", 4)},
        {{{0, 0}, {1000000, 500000}}, {{0, 0}, {750000, 250000}, 0.25, 0, 0, 0.5}});
}

inputs::Quadrant quadrant(long long c1, long long c2, const char* r1, const char* r2,
                          std::size_t row) {
    return {c1, c2, r1, r2, {test::ymd(2027, 3, 1), {}}, {}, {}, row};
}

TEST(Crop, WhatTheCropShowsEdgesIncluded) {
    const Plan plan = cropped_plan();
    const PlanImage& sul = plan.images[1];
    EXPECT_FALSE(shows_x(sul, 249.9));
    EXPECT_TRUE(shows_x(sul, 250));
    EXPECT_TRUE(shows_x(sul, 1000));
    EXPECT_TRUE(shows_y(sul, 250));
    EXPECT_FALSE(shows_y(sul, 250.1));
    EXPECT_TRUE(shows_x(plan.images[0], 0));
}

// A quadrant whose corners the crop hides fails naming its cell, the column or row with its key,
// and the picture; every such quadrant is listed. Quadrants the grid lacks are left to the
// drawing, and the built-in plan is not checked.
TEST(Crop, QuadrantsInTheHiddenPartAreAStop) {
    const Plan plan = cropped_plan();
    EXPECT_EQ(test::outcome([&] {
                  require_quadrants_shown(plan,
                                          {quadrant(1, 3, "A", "B", 4), quadrant(6, 6, "A", "A", 5),
                                           quadrant(9, 9, "A", "A", 6)});
              }),
              "ok");
    EXPECT_EQ(test::outcome([&] {
                  require_quadrants_shown(plan,
                                          {quadrant(1, 3, "A", "B", 4), quadrant(5, 6, "A", "A", 7),
                                           quadrant(6, 6, "A", "B", 8)});
              }),
              "o quadrante 5-6/A-A da celula Planejamento!B7 (linha 7 da planilha) cai numa parte "
              "da imagem \"Sul\" que o corte esconde no slide de quinzena: a coluna 5 (x 200), de "
              "'planta.imagens[2].colunas_x[2]' no JSON de cores, fica fora da parte visivel (x "
              "250 a 1000, y 0 a 250). Confira esse numero e o corte da imagem no programa de "
              "apresentacoes.\nQuadrantes na parte escondida das imagens (2):\n"
              "  Planejamento!B7: quadrante 5-6/A-A, na imagem \"Sul\": coluna 5 (x 200)\n"
              "  Planejamento!B8: quadrante 6-6/A-B, na imagem \"Sul\": linha B (y 300)");
    EXPECT_EQ(test::outcome(
                  [&] { require_quadrants_shown(builtin_plan(), {quadrant(1, 99, "Z", "Z", 4)}); }),
              "ok");
}

}  // namespace
}  // namespace quinzenas::schedule
