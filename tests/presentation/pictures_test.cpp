/*
 * Checks that a picture is found on a slide by its name, and that its placement and crop are read
 * as the template stores them.
 */
#include "presentation/pictures.hpp"

#include <gtest/gtest.h>

#include "support/fixtures.hpp"

namespace quinzenas::presentation {
namespace {

TEST(Pictures, WhereTheTemplatePutsThem) {
    Presentation prs = open_presentation(test::fixture("modelo_rico.pptx").string());
    const Slide slide = slide_at(prs, 1);
    const std::optional<Shape> plan = picture_named(slide, "Planta 2");
    ASSERT_TRUE(plan);
    // The expected numbers are those stored for this picture in the template.
    const Position at = position(*plan);
    EXPECT_EQ(at.x, 4073548);
    EXPECT_EQ(at.cy, 3006806);
    EXPECT_EQ(at.rot, 0);
    EXPECT_FALSE(at.flip_h);
    const Crop cut = crop(*plan);
    EXPECT_EQ(cut.t, 3246);
    EXPECT_EQ(cut.b, 1);
    EXPECT_EQ(cut.l, 0);
    EXPECT_FALSE(picture_named(slide, "CaixaDeTexto 5"));  // not a picture
    EXPECT_FALSE(picture_named(slide, "Nenhuma"));
}

}  // namespace
}  // namespace quinzenas::presentation
