/*
 * Checks shape queries on slides of template fixtures. The slide's shape ids, ink content parts
 * counted, feed an id allocator. Looking up a picture by name gives its placement and crop as the
 * template stores them. It finds nothing for a text box or for a name no shape has.
 */
#include "presentation/shapes.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/fixtures.hpp"

namespace quinzenas::presentation {
namespace {

// Every cNvPr counts, the p14:cNvPr of an ink content part among them, whichever namespace.
TEST(Shapes, IdsOfASlideCountInkContentParts) {
    Presentation prs = open_presentation(test::fixture("modelo_tinta_ids_altos.pptx").string());
    const ShapeIds ids = shape_ids(slide_at(prs, 1));
    EXPECT_EQ(ids.highest(), MAX_SHAPE_ID);
    EXPECT_EQ(ids.highest_name, "Selo Revisao");
    // binary_search needs ascending order, so the ids come back sorted.
    EXPECT_TRUE(std::binary_search(ids.ids.begin(), ids.ids.end(), 21));

    ShapeIdAllocator allocator{9000, {}, 0};
    reserve_ids(allocator, ids);
    std::string taken;
    const std::optional<std::vector<IdRun>> runs = take_ids(allocator, 4);
    ASSERT_TRUE(runs);
    for (const IdRun& run : *runs) {
        taken += std::to_string(run.first) + "+" + std::to_string(run.count) + " ";
    }
    // The four ids come back as ascending runs. The slide holds 21, so after 20 the allocator
    // jumps to 22.
    EXPECT_EQ(taken, "4+2 20+1 22+1 ");
}

TEST(Shapes, PicturesWhereTheTemplatePutsThem) {
    Presentation prs = open_presentation(test::fixture("modelo_rico.pptx").string());
    const Slide slide = slide_at(prs, 1);
    const std::optional<Picture> plan = picture_named(slide, "Planta 2");
    ASSERT_TRUE(plan && plan->placement);
    EXPECT_EQ(plan->placement->x, 4073548);
    EXPECT_EQ(plan->placement->cy, 3006806);
    EXPECT_EQ(plan->placement->rot, 0);
    EXPECT_FALSE(plan->placement->flip_h);
    // Crop edges are the template's integers, in thousandths of a percent of the picture's side. A
    // b of 1 is a crop that is almost, but not exactly, zero.
    EXPECT_EQ(plan->crop.t, 3246);
    EXPECT_EQ(plan->crop.b, 1);
    EXPECT_EQ(plan->crop.l, 0);
    EXPECT_FALSE(picture_named(slide, "CaixaDeTexto 5"));  // not a picture
    EXPECT_FALSE(picture_named(slide, "Nenhuma"));
}

}  // namespace
}  // namespace quinzenas::presentation
