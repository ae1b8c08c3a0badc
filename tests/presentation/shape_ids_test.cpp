/*
 * Checks that a slide's shape ids include those of ink content parts, and that an allocator seeded
 * with them hands out only the ids the slide leaves free, in ascending runs.
 */
#include "presentation/shape_ids.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/fixtures.hpp"

namespace quinzenas::presentation {
namespace {

// Every cNvPr counts, the p14:cNvPr of an ink content part among them, whichever namespace.
TEST(ShapeIds, IdsOfASlideCountInkContentParts) {
    Presentation prs = open_presentation(test::fixture("modelo_tinta_ids_altos.pptx").string());
    const ShapeIds ids = shape_ids(slide_at(prs, 1));
    EXPECT_EQ(ids.highest(), MAX_SHAPE_ID);
    EXPECT_EQ(ids.highest_name, "Selo Revisao");
    EXPECT_TRUE(std::binary_search(ids.ids.begin(), ids.ids.end(), 21));

    ShapeIdAllocator allocator{9000, {}, 0};
    reserve_ids(allocator, ids);
    std::string taken;
    const std::optional<std::vector<IdRun>> runs = take_ids(allocator, 4);
    ASSERT_TRUE(runs);
    for (const IdRun& run : *runs) {
        taken += std::to_string(run.first) + "+" + std::to_string(run.count) + " ";
    }
    // Four ids are asked for: 4 and 5, then 20, then 22, skipping 21, which the slide holds. Each
    // run prints as first+count.
    EXPECT_EQ(taken, "4+2 20+1 22+1 ");
}

}  // namespace
}  // namespace quinzenas::presentation
