#include "deck/check_slide.hpp"

#include <gtest/gtest.h>

#include "inputs/site_plan.hpp"

namespace quinzenas::deck {
namespace {

// "Norte" (columns 1 to 3) lies whole 1,000,000 EMU from the slide's top and left edges; "Sul"
// (columns 4 to 6), at the slide's top-left corner, has its left quarter and lower half cropped
// away: its columns 4 and 5 and its row B are hidden. 1000 EMU per pixel.
schedule::Plan plan() {
    const auto picture = [](const char* name, long long first) {
        return inputs::PlanPicture{
            name, 1000, 500, first, {100, 200, 300}, {{"A", 100}, {"B", 300}}};
    };
    return schedule::described_plan(
        {picture("Norte", 1), picture("Sul", 4)},
        {{{1000000, 1000000}, {1000000, 500000}}, {{0, 0}, {750000, 250000}, 0.25, 0, 0, 0.5}});
}

TEST(CheckSlide, LinesAndLabelsOfWhatTheCropShows) {
    const CheckDrawing d = check_drawing(plan());
    // Norte: three columns and two rows; Sul: column 6 and row A.
    ASSERT_EQ(d.lines.size(), 7u);
    ASSERT_EQ(d.labels.size(), 7u);
    const CheckLine& col2 = d.lines[1];
    EXPECT_EQ(col2.name, "Conferencia coluna 2");
    EXPECT_EQ(col2.x, 1200000);
    EXPECT_EQ(col2.y, 1000000);
    EXPECT_EQ(col2.cx, 0);
    EXPECT_EQ(col2.cy, 500000);
    // Its label, centred on the line above the picture.
    const CheckLabel& label2 = d.labels[1];
    EXPECT_EQ(label2.text, "2");
    EXPECT_EQ(label2.x + label2.cx / 2, 1200000);
    EXPECT_LE(label2.y + label2.cy, 1000000);
    // Row B of Norte across the picture, its label at the left.
    const CheckLine& row_b = d.lines[4];
    EXPECT_EQ(row_b.name, "Conferencia linha B");
    EXPECT_EQ(row_b.y, 1300000);
    EXPECT_EQ(row_b.x, 1000000);
    EXPECT_EQ(row_b.cx, 1000000);
    const CheckLabel& label_b = d.labels[4];
    EXPECT_EQ(label_b.text, "B");
    EXPECT_EQ(label_b.y + label_b.cy / 2, 1300000);
    EXPECT_LE(label_b.x + label_b.cx, 1000000);
    // Sul has no room above or at its left: its labels go inside its edges.
    EXPECT_EQ(d.lines[5].x, 50000);
    EXPECT_GE(d.labels[5].y, 0);
    EXPECT_GE(d.labels[6].x, 0);

    ASSERT_EQ(d.foot.size(), 2u);
    EXPECT_EQ(d.foot[1],
              "Imagem \"Sul\" ('planta.imagens[2]'), escondidas pelo corte: colunas 4 (fora do "
              "recorte), 5 (fora do recorte); linhas B (fora do recorte).");
}

}  // namespace
}  // namespace quinzenas::deck
