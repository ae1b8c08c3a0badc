#include "schedule/geometry.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/stop.hpp"
#include "inputs/site_plan.hpp"
#include "inputs/workbook.hpp"
#include "package/package.hpp"
#include "presentation/presentation.hpp"
#include "presentation/shape_tree.hpp"
#include "support/dates.hpp"
#include "support/fixtures.hpp"
#include "support/outcome.hpp"

namespace quinzenas::schedule {
namespace {

const Plan BUILTIN = builtin_plan();
const PlanImage& IM1 = BUILTIN.images[0];
const PlanImage& IM2 = BUILTIN.images[1];

// The derived values must be these very doubles: the written slide positions of every overlay
// rest on them, and one ulp off can move a truncated coordinate by one EMU.
TEST(PlanGeometry, DerivedValuesAreExactDoubles) {
    ASSERT_EQ(BUILTIN.images.size(), 2u);
    EXPECT_FALSE(BUILTIN.described);
    EXPECT_EQ(IM1.sx, 5686.968099861304);
    EXPECT_EQ(IM1.sy, 5683.028);
    EXPECT_EQ(IM1.vis_x0, 0.0);
    EXPECT_EQ(IM1.vis_y0, 0.0);
    EXPECT_EQ(IM2.vis_x0, 0.0);
    EXPECT_EQ(IM2.vis_y0, 15.743100000000002);
    EXPECT_EQ(IM2.sx, 6407.617995264404);
    EXPECT_EQ(IM2.sy, 6407.656610130952);
    EXPECT_EQ(IM1.col_step, 50.46);
    EXPECT_EQ(IM2.col_step, 50.41363636363636);
}

// The built-in grid is one site plan drawn on two pictures at one scale: columns 1 to 48 without
// a gap, column 26 on both; on each picture the columns run left to right evenly spaced and the
// rows D, C, B1, B, A1, A top to bottom with the same spacings; every grid line lies on the
// visible part of its picture.
TEST(PlanGeometry, TheBuiltInGridIsOneEvenGridOnTwoPictures) {
    EXPECT_EQ(IM1.first_col, 1);
    EXPECT_EQ(IM1.first_col + static_cast<long long>(IM1.cols.size()) - 1, 26);
    EXPECT_EQ(IM2.first_col, 26);
    EXPECT_EQ(IM2.first_col + static_cast<long long>(IM2.cols.size()) - 1, 48);
    EXPECT_NEAR(IM1.col_step / IM2.col_step, 1, 0.01);
    const std::vector<std::string> LABELS = {"D", "C", "B1", "B", "A1", "A"};
    for (const PlanImage* img : {&IM1, &IM2}) {
        SCOPED_TRACE(img->key);
        for (std::size_t i = 1; i < img->cols.size(); ++i) {
            EXPECT_NEAR(img->cols[i] - img->cols[i - 1], img->col_step, 0.05 * img->col_step)
                << "columns " << i << " and " << i + 1;
        }
        EXPECT_GT(img->cols.front(), img->vis_x0);
        EXPECT_LT(img->cols.back(), (1 - img->at.crop_r) * img->px_size.w);
        ASSERT_EQ(img->rows.size(), LABELS.size());
        for (std::size_t i = 0; i < LABELS.size(); ++i) {
            EXPECT_EQ(img->rows[i].first, LABELS[i]);
            if (i > 0) {
                EXPECT_GT(img->rows[i].second, img->rows[i - 1].second) << LABELS[i];
                EXPECT_NEAR(img->rows[i].second - img->rows[i - 1].second,
                            IM1.rows[i].second - IM1.rows[i - 1].second, 1.0)
                    << LABELS[i];
            }
        }
        EXPECT_GT(img->rows.front().second, img->vis_y0);
        EXPECT_LT(img->rows.back().second, (1 - img->at.crop_b) * img->px_size.h);
    }
}

TEST(PlanGeometry, WhichImage) {
    EXPECT_EQ(which_image(BUILTIN, 26, 26), 0u);
    EXPECT_EQ(which_image(BUILTIN, 25, 26), 0u);
    EXPECT_EQ(which_image(BUILTIN, 1, 1), 0u);
    EXPECT_EQ(which_image(BUILTIN, 26, 27), 1u);
    EXPECT_EQ(which_image(BUILTIN, 27, 26), 1u);
    // Not checked against the tables: the lookups fail later.
    EXPECT_EQ(which_image(BUILTIN, 0, -3), 0u);
    EXPECT_EQ(which_image(BUILTIN, 1, 99), 1u);
}

TEST(PlanGeometry, QuadPixelRect) {
    struct Case {
        long long c1, c2;
        const char *r1, *r2;
        ImageIndex img;
        double x0, y0, x1, y1;
    } cases[] = {
        {1, 2, "D", "C", 0, 102.1, 88.8, 152.3, 178.3},
        {2, 1, "C", "D", 0, 102.1, 88.8, 152.3, 178.3},
        {26, 27, "A1", "A", 1, 83.0, 342.5, 132.8, 418.5},
        {26, 26, "D", "C", 0, 1363.6, 88.8, 1363.6, 178.3},
        {48, 30, "A", "D", 1, 284.5, 72.5, 1192.1, 418.5},
    };
    for (const Case& c : cases) {
        const PixelRect r = quad_pixel_rect(BUILTIN, c.c1, c.c2, c.r1, c.r2);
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
            quad_pixel_rect(BUILTIN, c.c1, c.c2, c.r1, c.r2);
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
            require_marker_fits(BUILTIN, c.frac);
        } catch (const core::Stop& stop) {
            got = stop.what();
        }
        EXPECT_EQ(got, c.expected) << c.frac;
        EXPECT_EQ(marker_fits(BUILTIN, c.frac), c.expected.empty()) << c.frac;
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
            prs.pkg->read_part(prs.pkg->find_relationship_by_id(slide.part, rid)->target_part);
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
        ImageIndex img;
        double px, py, x, y;
    } cases[] = {
        {0, 0, 0, 16846, 989588},
        {0, 1442, 500, 8217454, 3831102},
        {1, 0, 15.743100000000002, 4073548, 3846576},
        {1, 1267, 484.99515, 12192000, 6853382},
        {0, 102.1, 88.8, 597485.442995839, 1494240.8864},
        {0, 152.3, 178.3, 882971.2416088766, 2002871.8924000002},
        {1, 284.5, 288.5, 5896515.319652723, 5594308.553243827},
        {1, 335.4, 342.5, 6222663.075611681, 5940322.010190899},
    };
    for (const Case& c : cases) {
        const Emu e = to_emu(BUILTIN.images[c.img], c.px, c.py);
        EXPECT_EQ(e.x, c.x) << c.img << " " << c.px << ", " << c.py;
        EXPECT_EQ(e.y, c.y) << c.img << " " << c.px << ", " << c.py;
    }
}

// --- Plans of the colours file ---------------------------------------------------------------

// A picture of 1000 x 500 pixels with the columns 1 to 3 at x 100, 200 and 300 and the rows A and
// B at y 100 and 300.
inputs::PlanPicture test_picture(std::string name = "Planta", long long first_col = 1) {
    return {std::move(name), 1000, 500, first_col, {100, 200, 300}, {{"A", 100}, {"B", 300}}};
}

// The slide rectangle of the quadrant 1-2/A-B, and the size of a marker of fraction 0.5, on the
// test picture at `at`: positions computed by hand in the tests below.
struct SlideRect {
    double x0, y0, x1, y1, marker_w, marker_h;
};

SlideRect slide_rect(const Placement& at) {
    const Plan plan = described_plan({test_picture()}, {at});
    const PixelRect r = quad_pixel_rect(plan, 1, 2, "A", "B");
    const PlanImage& img = plan.images[r.img];
    const Emu e0 = to_emu(img, r.x0, r.y0);
    const Emu e1 = to_emu(img, r.x1, r.y1);
    return {e0.x, e0.y, e1.x, e1.y, (img.col_step * 0.5) * img.sx, (img.col_step * 0.5) * img.sy};
}

// The visible part of the picture spans crop_l x width to (1 - crop_r) x width and crop_t x height
// to (1 - crop_b) x height of its pixels, stretched over its extent from its offset. Unless
// resized, 1000 EMU per visible pixel; the marker's side is half the column step, 50 pixels.
TEST(DescribedPlan, PlacementsMovedResizedAndCroppedOnEachSide) {
    const struct {
        const char* what;
        Placement at;
        SlideRect expected;
    } cases[] = {
        {"as drawn",
         {{1000000, 2000000}, {1000000, 500000}},
         {1100000, 2100000, 1200000, 2300000, 50000, 50000}},
        {"moved",
         {{3000000, 500000}, {1000000, 500000}},
         {3100000, 600000, 3200000, 800000, 50000, 50000}},
        {"resized",
         {{1000000, 2000000}, {2000000, 250000}},
         {1200000, 2050000, 1400000, 2150000, 100000, 25000}},
        {"cropped left by a tenth",
         {{1000000, 2000000}, {900000, 500000}, 0.1, 0, 0, 0},
         {1000000, 2100000, 1100000, 2300000, 50000, 50000}},
        {"cropped top by a fifth",
         {{1000000, 2000000}, {1000000, 400000}, 0, 0.2, 0, 0},
         {1100000, 2000000, 1200000, 2200000, 50000, 50000}},
        {"cropped right by half",
         {{1000000, 2000000}, {1000000, 500000}, 0, 0, 0.5, 0},
         {1200000, 2100000, 1400000, 2300000, 100000, 50000}},
        {"cropped bottom by a fifth",
         {{1000000, 2000000}, {1000000, 500000}, 0, 0, 0, 0.2},
         {1100000, 2125000, 1200000, 2375000, 50000, 62500}},
        {"padded left by a tenth",
         {{1000000, 2000000}, {1100000, 500000}, -0.1, 0, 0, 0},
         {1200000, 2100000, 1300000, 2300000, 50000, 50000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SlideRect got = slide_rect(c.at);
        EXPECT_NEAR(got.x0, c.expected.x0, 1e-6);
        EXPECT_NEAR(got.y0, c.expected.y0, 1e-6);
        EXPECT_NEAR(got.x1, c.expected.x1, 1e-6);
        EXPECT_NEAR(got.y1, c.expected.y1, 1e-6);
        EXPECT_NEAR(got.marker_w, c.expected.marker_w, 1e-6);
        EXPECT_NEAR(got.marker_h, c.expected.marker_h, 1e-6);
    }
}

// The built-in plan described as data, at the places the template's pictures have, is the very
// same plan, double for double.
TEST(DescribedPlan, TheBuiltInPlanAsDataGivesTheSameDoubles) {
    std::vector<inputs::PlanPicture> pictures;
    std::vector<Placement> at;
    for (const PlanImage& img : BUILTIN.images) {
        pictures.push_back({"Planta " + std::to_string(pictures.size() + 1), img.px_size.w,
                            img.px_size.h, img.first_col, img.cols, img.rows});
        at.push_back(img.at);
    }
    // As the fortnight slide writes the crop of im2: 3246 and 1 thousandths of a percent.
    at[1].crop_t = 3246 / 100000.0;
    at[1].crop_b = 1 / 100000.0;
    const Plan plan = described_plan(pictures, at);
    ASSERT_EQ(plan.images.size(), 2u);
    EXPECT_TRUE(plan.described);
    for (std::size_t i = 0; i < 2; ++i) {
        const PlanImage& a = plan.images[i];
        const PlanImage& b = BUILTIN.images[i];
        EXPECT_EQ(a.vis_x0, b.vis_x0);
        EXPECT_EQ(a.vis_y0, b.vis_y0);
        EXPECT_EQ(a.sx, b.sx);
        EXPECT_EQ(a.sy, b.sy);
        EXPECT_EQ(a.col_step, b.col_step);
    }
    EXPECT_EQ(plan.images[0].key, "\"Planta 1\"");
}

// A quadrant goes to the first picture whose last column reaches its larger column, else to the
// last picture; its columns and rows are looked up there alone.
TEST(DescribedPlan, QuadrantsGoToTheFirstPictureThatReachesThem) {
    const Placement at{{0, 0}, {1000000, 500000}};
    const Plan plan = described_plan(
        {test_picture("Norte", 1), test_picture("Centro", 3), test_picture("Sul", 6)},
        {at, at, at});
    EXPECT_EQ(which_image(plan, 1, 3), 0u);
    EXPECT_EQ(which_image(plan, 4, 3), 1u);
    EXPECT_EQ(which_image(plan, 5, 6), 2u);
    EXPECT_EQ(which_image(plan, 9, 9), 2u);
    EXPECT_EQ(quad_pixel_rect(plan, 3, 5, "A", "B").x1, 300);
    EXPECT_EQ(test::outcome([&] { quad_pixel_rect(plan, 1, 4, "A", "B"); }),
              "unexpected: coluna 1 nao existe na imagem \"Centro\"");
    EXPECT_EQ(test::outcome([&] { quad_pixel_rect(plan, 9, 9, "A", "B"); }),
              "unexpected: coluna 9 nao existe na imagem \"Sul\"");
    EXPECT_EQ(test::outcome([&] { quad_pixel_rect(plan, 6, 7, "A", "C"); }),
              "unexpected: linha 'C' nao existe na imagem \"Sul\"");
}

TEST(DescribedPlan, PicturesThatShowNothingOrLieFarAwayAreStops) {
    const Placement ok{{0, 0}, {1000000, 500000}};
    const auto plan_of = [&](const inputs::PlanPicture& p, const Placement& at) {
        return test::outcome([&] { described_plan({test_picture("Norte"), p}, {ok, at}); });
    };
    EXPECT_EQ(plan_of(test_picture("Sul"), ok), "ok");
    const std::string nothing =
        "a imagem \"Sul\" do slide de quinzena ('planta.imagens[2]' no JSON de cores) nao "
        "mostra nada da planta: a sua largura ou altura no slide e zero, ou o corte tira a "
        "imagem toda.";
    EXPECT_EQ(plan_of(test_picture("Sul"), {{0, 0}, {0, 500000}}), nothing);
    EXPECT_EQ(plan_of(test_picture("Sul"), {{0, 0}, {1000000, 500000}, 0.6, 0, 0.4, 0}), nothing);
    EXPECT_EQ(plan_of(test_picture("Sul"), {{0, 0}, {1000000, 500000}, 0, 1, 0, 0}), nothing);

    inputs::PlanPicture far = test_picture("Sul");
    far.col_x[1] = 1e300;
    EXPECT_EQ(plan_of(far, ok),
              "o campo 'planta.imagens[2].colunas_x[2]' no JSON de cores poe a coluna 2 longe "
              "demais do slide (a 1e+303 EMU): confira esse valor, o tamanho em pixels da imagem "
              "\"Sul\" e o corte dela no slide de quinzena.");
    // Within the slide, outside the picture: an extra zero, a row below the image.
    inputs::PlanPicture off = test_picture("Sul");
    off.col_x[2] = 3000;
    EXPECT_EQ(plan_of(off, ok),
              "o campo 'planta.imagens[2].colunas_x[3]' no JSON de cores poe a coluna 3 fora da "
              "imagem \"Sul\": x 3000, mas a imagem vai de 0 a 1000 pixels. Confira esse numero "
              "(um digito a mais ou trocado) e o tamanho da imagem.");
    off = test_picture("Sul");
    off.row_y[1].second = 500.5;
    EXPECT_EQ(plan_of(off, ok),
              "o campo 'planta.imagens[2].linhas_y.B' no JSON de cores poe a linha B fora da "
              "imagem \"Sul\": y 500.5, mas a imagem vai de 0 a 500 pixels. Confira esse numero "
              "(um digito a mais ou trocado) e o tamanho da imagem.");

    far = test_picture("Sul");
    far.row_y[1].second = -3e15;
    EXPECT_EQ(plan_of(far, ok),
              "o campo 'planta.imagens[2].linhas_y.B' no JSON de cores poe a linha B longe "
              "demais do slide (a -3e+18 EMU): confira esse valor, o tamanho em pixels da imagem "
              "\"Sul\" e o corte dela no slide de quinzena.");
}

}  // namespace
}  // namespace quinzenas::schedule
