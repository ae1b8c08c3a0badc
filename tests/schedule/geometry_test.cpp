#include "schedule/geometry.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/stop.hpp"
#include "presentation/presentation.hpp"
#include "presentation/shapes.hpp"
#include "support/fixtures.hpp"

namespace quinzenas::schedule {
namespace {

// The derived values must be these very doubles: the written slide positions of every overlay
// rest on them, and one ulp off can move a truncated coordinate by one EMU.
TEST(PlanGeometry, DerivedValuesAreExactDoubles) {
    EXPECT_EQ(IM1_SX, 5686.968099861304);
    EXPECT_EQ(IM1_SY, 5683.028);
    EXPECT_EQ(IM2_VIS_X0, 0.0);
    EXPECT_EQ(IM2_VIS_X1, 1267.0);
    EXPECT_EQ(IM2_VIS_Y0, 15.743100000000002);
    EXPECT_EQ(IM2_VIS_Y1, 484.99515);
    EXPECT_EQ(IM2_SX, 6407.617995264404);
    EXPECT_EQ(IM2_SY, 6407.656610130952);
    EXPECT_EQ(IM1_COL_STEP, 50.46);
    EXPECT_EQ(IM2_COL_STEP, 50.41363636363636);

    EXPECT_EQ(scale_x(Image::im1), IM1_SX);
    EXPECT_EQ(scale_y(Image::im1), IM1_SY);
    EXPECT_EQ(scale_x(Image::im2), IM2_SX);
    EXPECT_EQ(scale_y(Image::im2), IM2_SY);
    EXPECT_EQ(col_step_px(Image::im1), IM1_COL_STEP);
    EXPECT_EQ(col_step_px(Image::im2), IM2_COL_STEP);
}

TEST(PlanGeometry, ColumnAndRowTables) {
    struct Col {
        Image img;
        long long col;
        double x;
    } cols[] = {
        {Image::im1, 1, 102.1},  {Image::im1, 2, 152.3},   {Image::im1, 13, 707.2},
        {Image::im1, 14, 757.9}, {Image::im1, 25, 1312.4}, {Image::im1, 26, 1363.6},
        {Image::im2, 26, 83.0},  {Image::im2, 27, 132.8},  {Image::im2, 37, 637.4},
        {Image::im2, 38, 688.4}, {Image::im2, 47, 1142.1}, {Image::im2, 48, 1192.1},
    };
    for (const Col& c : cols) {
        EXPECT_EQ(col_px(c.img, c.col), c.x) << image_name(c.img) << " " << c.col;
    }
    EXPECT_EQ(IM1_COLS_LIST.size(), 26u);
    EXPECT_EQ(IM2_COLS_LIST.size(), 23u);

    struct Row {
        const char* label;
        double y1, y2;
    } rows[] = {{"D", 88.8, 72.5},   {"C", 178.3, 161.5},  {"B1", 237.7, 221.5},
                {"B", 305.3, 288.5}, {"A1", 359.2, 342.5}, {"A", 434.9, 418.5}};
    for (const Row& r : rows) {
        EXPECT_EQ(row_px(Image::im1, r.label), r.y1) << r.label;
        EXPECT_EQ(row_px(Image::im2, r.label), r.y2) << r.label;
    }
}

TEST(PlanGeometry, WhichImage) {
    EXPECT_EQ(which_image(26, 26), Image::im1);
    EXPECT_EQ(which_image(25, 26), Image::im1);
    EXPECT_EQ(which_image(1, 1), Image::im1);
    EXPECT_EQ(which_image(26, 27), Image::im2);
    EXPECT_EQ(which_image(27, 26), Image::im2);
    // Not checked against the tables: the lookups fail later.
    EXPECT_EQ(which_image(0, -3), Image::im1);
    EXPECT_EQ(which_image(1, 99), Image::im2);
}

TEST(PlanGeometry, QuadPixelRect) {
    struct Case {
        long long c1, c2;
        const char *r1, *r2;
        Image img;
        double x0, y0, x1, y1;
    } cases[] = {
        {1, 2, "D", "C", Image::im1, 102.1, 88.8, 152.3, 178.3},
        {2, 1, "C", "D", Image::im1, 102.1, 88.8, 152.3, 178.3},
        {26, 27, "A1", "A", Image::im2, 83.0, 342.5, 132.8, 418.5},
        {26, 26, "D", "C", Image::im1, 1363.6, 88.8, 1363.6, 178.3},
        {48, 30, "A", "D", Image::im2, 284.5, 72.5, 1192.1, 418.5},
    };
    for (const Case& c : cases) {
        const PixelRect r = quad_pixel_rect(c.c1, c.c2, c.r1, c.r2);
        SCOPED_TRACE(std::to_string(c.c1) + "-" + std::to_string(c.c2) + "/" + c.r1 + "-" + c.r2);
        EXPECT_EQ(r.img, c.img);
        EXPECT_EQ(r.x0, c.x0);
        EXPECT_EQ(r.y0, c.y0);
        EXPECT_EQ(r.x1, c.x1);
        EXPECT_EQ(r.y1, c.y1);
    }
}

// Each failure names the first missing key, looked up in the order c1, c2, r1, r2.
TEST(PlanGeometry, LookupFailuresNameTheMissingKey) {
    struct Case {
        long long c1, c2;
        const char *r1, *r2;
        const char* message;
    } cases[] = {
        {25, 27, "A1", "A", "coluna 25 nao existe na imagem im2"},
        {0, 1, "D", "C", "coluna 0 nao existe na imagem im1"},
        {1, 0, "D", "C", "coluna 0 nao existe na imagem im1"},
        {48, 49, "D", "C", "coluna 49 nao existe na imagem im2"},
        {27, 25, "E", "C", "coluna 25 nao existe na imagem im2"},
        {1, 2, "E", "C", "linha 'E' nao existe na imagem im1"},
        {30, 31, "D", "d", "linha 'd' nao existe na imagem im2"},
        {1, 2, "", "C", "linha '' nao existe na imagem im1"},
        {-9223372036854775807LL - 1, 3, "D", "C",
         "coluna -9223372036854775808 nao existe na imagem im1"},
        {9223372036854775807LL, 30, "D", "C",
         "coluna 9223372036854775807 nao existe na imagem im2"},
    };
    for (const Case& c : cases) {
        try {
            quad_pixel_rect(c.c1, c.c2, c.r1, c.r2);
            ADD_FAILURE() << "no failure for " << c.message;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(PlanGeometry, MarkersThatWouldNotFitOnTheSlideAreAStop) {
    const std::string too_large =
        "o campo 'marcador_fracao' no JSON de cores e grande demais: os marcadores nao "
        "caberiam no slide (valor: ";
    const struct {
        double frac;
        std::string expected;  // the Stop's message, or "" when the markers fit
    } cases[] = {
        {1e300, too_large + "1e+300)."},
        {2.9e13, too_large + "2.9e+13)."},
        {2.8e13, ""},
        {0.42, ""},
    };
    for (const auto& c : cases) {
        std::string got;
        try {
            require_marker_fits(c.frac);
        } catch (const core::Stop& stop) {
            got = stop.what();
        }
        EXPECT_EQ(got, c.expected) << c.frac;
        EXPECT_EQ(marker_fits(c.frac), c.expected.empty()) << c.frac;
    }
}

// The overlays line up only where the template's two plan pictures lie exactly where the tables
// say: the example template's fortnight slide is the reference a planner's template copies.
TEST(PlanGeometry, TheExampleTemplatesPicturesLieWhereTheTablesSay) {
    using namespace package;
    using namespace presentation;
    Presentation prs = open_presentation(test::example_file("modelo.pptx").string());
    const Slide slide = slide_at(prs, 1);
    std::vector<xmlNode*> pictures;
    for (xmlNode* s : shapes(shape_tree(slide))) {
        if (is(s, NS_P, "pic")) pictures.push_back(s);
    }
    ASSERT_EQ(pictures.size(), 2u);
    struct Expected {
        Emu off;
        Extent ext;
        double crop_t, crop_b;
        Extent px;
    } const expected[] = {
        {IM1_OFF, IM1_EXT, 0, 0, IM1_PXSIZE},
        {IM2_OFF, IM2_EXT, IM2_CROP_T, IM2_CROP_B, IM2_PXSIZE},
    };
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE("imagem " + std::to_string(i + 1));
        xmlNode* pic = pictures[i];
        xmlNode* xfrm = first_child(first_child(pic, NS_P, "spPr"), NS_A, "xfrm");
        const auto number = [](xmlNode* n, const char* name) {
            return std::stod(attr(n, name).value_or("0"));
        };
        EXPECT_EQ(number(first_child(xfrm, NS_A, "off"), "x"), expected[i].off.x);
        EXPECT_EQ(number(first_child(xfrm, NS_A, "off"), "y"), expected[i].off.y);
        EXPECT_EQ(number(first_child(xfrm, NS_A, "ext"), "cx"), expected[i].ext.w);
        EXPECT_EQ(number(first_child(xfrm, NS_A, "ext"), "cy"), expected[i].ext.h);

        xmlNode* fill = first_child(pic, NS_P, "blipFill");
        xmlNode* crop = first_child(fill, NS_A, "srcRect");
        EXPECT_EQ(crop ? number(crop, "t") / 100000 : 0.0, expected[i].crop_t);
        EXPECT_EQ(crop ? number(crop, "b") / 100000 : 0.0, expected[i].crop_b);

        // The picture's own size in pixels, from its PNG header.
        const std::string rid = attr(first_child(fill, NS_A, "blip"), "embed", NS_R).value();
        const std::string png =
            prs.pkg.read_part(prs.pkg.find_relationship_by_id(slide.part, rid)->target_part);
        ASSERT_GE(png.size(), 24u);
        const auto u32 = [&](std::size_t at) {
            return static_cast<double>((static_cast<unsigned char>(png[at]) << 24) |
                                       (static_cast<unsigned char>(png[at + 1]) << 16) |
                                       (static_cast<unsigned char>(png[at + 2]) << 8) |
                                       static_cast<unsigned char>(png[at + 3]));
        };
        EXPECT_EQ(u32(16), expected[i].px.w);
        EXPECT_EQ(u32(20), expected[i].px.h);
    }
}

TEST(PlanGeometry, ToEmu) {
    struct Case {
        Image img;
        double px, py, x, y;
    } cases[] = {
        {Image::im1, 0, 0, 16846, 989588},
        {Image::im1, 1442, 500, 8217454, 3831102},
        {Image::im2, 0, IM2_VIS_Y0, 4073548, 3846576},
        {Image::im2, 1267, IM2_VIS_Y1, 12192000, 6853382},
        {Image::im1, 102.1, 88.8, 597485.442995839, 1494240.8864},
        {Image::im1, 152.3, 178.3, 882971.2416088766, 2002871.8924000002},
        {Image::im2, 284.5, 288.5, 5896515.319652723, 5594308.553243827},
        {Image::im2, 335.4, 342.5, 6222663.075611681, 5940322.010190899},
    };
    for (const Case& c : cases) {
        const Emu e = to_emu(c.img, c.px, c.py);
        EXPECT_EQ(e.x, c.x) << image_name(c.img) << " " << c.px << ", " << c.py;
        EXPECT_EQ(e.y, c.y) << image_name(c.img) << " " << c.px << ", " << c.py;
    }
}

}  // namespace
}  // namespace quinzenas::schedule
