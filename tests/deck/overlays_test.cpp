/*
 * Checks the overlay shapes drawn on a fortnight slide for each quadrant over the built-in plan.
 * Quadrants are built with quad and drawn either through test::overlay_shapes or through
 * plan_overlays and append_overlays. drawn parses the markup back into name, fill colour and EMU
 * box records, which are compared with expected lists. The fixture's kit is shared by every draw
 * within a test, so ids keep rising from call to call. Fills come from distinct_tables, so each
 * colour names an activity and status.
 */
#include "deck/overlays.hpp"

#include <gtest/gtest.h>

#include "deck/deck_fixtures.hpp"
#include "inputs/progress_settings.hpp"
#include "presentation/shape_tree.hpp"
#include "support/overlay_markup.hpp"

namespace quinzenas::deck {
namespace {

using namespace quinzenas::core;
using namespace quinzenas::package;
using namespace quinzenas::presentation;
using namespace quinzenas::inputs;

using test::ymd;

// Status date for the draws. STARTED begins before it with no end, DONE has both ends before it,
// and NOT_STARTED has neither.
const Date P_END = ymd(2026, 12, 27);
const Span STARTED{ymd(2026, 12, 15), std::nullopt};    // andamento on P_END
const Span DONE{ymd(2026, 12, 15), ymd(2026, 12, 20)};  // concluido on P_END
const Span NOT_STARTED{std::nullopt, std::nullopt};

// Fields follow Quadrant's order: corner columns c1 and c2, rows r1 and r2, then the geo, inf and
// sup spans. Fields after those keep their defaults.
Quadrant quad(long long c1, long long c2, std::string r1, std::string r2, Span geo, Span inf,
              Span sup) {
    return Quadrant{c1, c2, std::move(r1), std::move(r2), geo, inf, sup};
}

struct Drawn {
    std::string name;
    std::string colour;  // the fill colour, which names the colour key in distinct_tables()
    long long x, y, cx, cy;
    bool operator==(const Drawn&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Drawn& d) {
    return os << d.name << " " << d.colour << " " << d.x << "," << d.y << " " << d.cx << "x"
              << d.cy;
}

// The shapes of overlay markup, read back by parsing it.
std::vector<Drawn> drawn(const std::string& markup) {
    // Wrapping the markup in one root lets several sibling shapes parse as a single document.
    XmlDoc doc = parse_xml("<w>" + markup + "</w>", "sobreposicoes");
    std::vector<Drawn> out;
    for (xmlNode* shape : element_children(root(doc.get()))) {
        xmlNode* sp_pr = first_child(shape, NS_P, "spPr");
        xmlNode* xfrm = first_child(sp_pr, NS_A, "xfrm");
        xmlNode* off = first_child(xfrm, NS_A, "off");
        xmlNode* ext = first_child(xfrm, NS_A, "ext");
        xmlNode* clr = first_child(first_child(sp_pr, NS_A, "solidFill"), NS_A, "srgbClr");
        xmlNode* c_nv_pr = first_child(first_child(shape, NS_P, "nvSpPr"), NS_P, "cNvPr");
        // Each shape's name must equal its cNvPr name and end in its own id.
        EXPECT_EQ(shape_name(shape), attr(c_nv_pr, "name"));
        EXPECT_TRUE(shape_name(shape).ends_with(" " + *attr(c_nv_pr, "id")));
        // A missing fill colour reads as "?", so it fails the comparison rather than matching
        // anything.
        out.push_back({shape_name(shape), attr(clr, "val").value_or("?"),
                       std::stoll(*attr(off, "x")), std::stoll(*attr(off, "y")),
                       std::stoll(*attr(ext, "cx")), std::stoll(*attr(ext, "cy"))});
    }
    return out;
}

// Fill colours of distinct_tables(): geo 1x, inf 2x, sup 3x; andamento x1, concluido x2.
const std::string GEO_A = "110000", GEO_C = "120000", INF_A = "210000", INF_C = "220000",
                  SUP_A = "310000";

struct OverlayTest : ::testing::Test {
    OverlayKit kit = make_overlay_kit(test::distinct_tables());

    std::vector<Drawn> draw(const std::vector<Quadrant>& quads) {
        // Draws with the fixture's kit, so the ids continue across every draw in the same test.
        return drawn(test::overlay_shapes(schedule::builtin_plan(), P_END, quads, 0.42, kit));
    }
};

TEST_F(OverlayTest, ThreeQuadrantsGiveSixteenShapesInOrder) {
    const std::vector<Quadrant> quads = {
        quad(1, 2, "D", "C", DONE, DONE, STARTED),
        quad(2, 3, "D", "C", STARTED, STARTED, NOT_STARTED),
        quad(30, 31, "B", "A1", NOT_STARTED, NOT_STARTED, STARTED),
    };
    const std::vector<Drawn> got = draw(quads);
    // Shapes come grouped by activity and, within each, by quadrant: two geo boxes, then six
    // infrastructure corners (column 2 is shared by the first two quadrants, so 6 rather than 8),
    // then eight superstructure corners. The third quadrant's corners fall on the second picture,
    // with larger squares.
    const std::vector<Drawn> expected = {
        {"Estaqueamento 9001", GEO_C, 597485, 1494240, 285485, 508631},
        {"Estaqueamento 9002", GEO_A, 882971, 1494240, 290035, 508631},
        {"Infraestrutura 9003", INF_C, 537222, 1434020, 120525, 120441},
        {"Infraestrutura 9004", INF_C, 537222, 1942651, 120525, 120441},
        {"Infraestrutura 9005", INF_C, 822708, 1434020, 120525, 120441},
        {"Infraestrutura 9006", INF_C, 822708, 1942651, 120525, 120441},
        {"Infraestrutura 9007", INF_A, 1112744, 1434020, 120525, 120441},
        {"Infraestrutura 9008", INF_A, 1112744, 1942651, 120525, 120441},
        {"Superestrutura 9009", SUP_A, 537222, 1434020, 120525, 120441},
        {"Superestrutura 9010", SUP_A, 537222, 1942651, 120525, 120441},
        {"Superestrutura 9011", SUP_A, 822708, 1434020, 120525, 120441},
        {"Superestrutura 9012", SUP_A, 822708, 1942651, 120525, 120441},
        {"Superestrutura 9013", SUP_A, 5828678, 5526471, 135673, 135673},
        {"Superestrutura 9014", SUP_A, 5828678, 5872485, 135673, 135673},
        {"Superestrutura 9015", SUP_A, 6154826, 5526471, 135673, 135673},
        {"Superestrutura 9016", SUP_A, 6154826, 5872485, 135673, 135673},
    };
    EXPECT_EQ(got, expected);
    // The next slide goes on from the same counter.
    EXPECT_EQ(kit.ids.counter, 9016);
}

TEST_F(OverlayTest, SharedCornersKeepTheirPlaceAndTakeTheHigherStatus) {
    // The infrastructure statuses of the first two quadrants swapped.
    std::vector<Drawn> d = draw({quad(1, 2, "D", "C", NOT_STARTED, STARTED, NOT_STARTED),
                                 quad(2, 3, "D", "C", NOT_STARTED, DONE, NOT_STARTED)});
    ASSERT_EQ(d.size(), 6u);
    const std::string colours[] = {INF_A, INF_A, INF_C, INF_C, INF_C, INF_C};
    const long long xs[] = {537222, 537222, 822708, 822708, 1112744, 1112744};
    for (std::size_t i = 0; i < d.size(); ++i) {
        EXPECT_EQ(d[i].colour, colours[i]) << i;
        EXPECT_EQ(d[i].x, xs[i]) << i;
    }
}

TEST_F(OverlayTest, ColumnTwentySixOnBothPicturesEqualColumnsAndReversedCodes) {
    // Column 26 lies on both pictures, so the shared corners are drawn on each. The result is
    // eight shapes, with d[3] sized for the first picture and d[5] for the second.
    std::vector<Drawn> d = draw({quad(25, 26, "A1", "A", NOT_STARTED, STARTED, NOT_STARTED),
                                 quad(26, 27, "A1", "A", NOT_STARTED, STARTED, NOT_STARTED)});
    ASSERT_EQ(d.size(), 8u);
    EXPECT_EQ(d[3], (Drawn{"Infraestrutura 9004", INF_A, 7711333, 3400916, 120525, 120441}));
    EXPECT_EQ(d[5], (Drawn{"Infraestrutura 9006", INF_A, 4537543, 6359466, 135673, 135673}));

    // Equal columns give a zero-width geotechnics box and two corners instead of four. Ids go on
    // from 9009 because this test's first draw took 9001 to 9008.
    EXPECT_EQ(draw({quad(5, 5, "C", "B", STARTED, STARTED, NOT_STARTED)}),
              (std::vector<Drawn>{
                  {"Estaqueamento 9009", GEO_A, 1745115, 2002871, 0, 721744},
                  {"Infraestrutura 9010", INF_A, 1684853, 1942651, 120525, 120441},
                  {"Infraestrutura 9011", INF_A, 1684853, 2664395, 120525, 120441},
              }));

    // Reversed columns and rows give the same geotechnics box as (1, 2, D, C), while the corner
    // points keep the given order.
    std::vector<Drawn> r = draw({quad(2, 1, "C", "D", STARTED, STARTED, NOT_STARTED)});
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0], (Drawn{"Estaqueamento 9012", GEO_A, 597485, 1494240, 285485, 508631}));
    // Corner points in the order (2,C), (2,D), (1,C), (1,D).
    EXPECT_EQ(r[1].x, 822708);
    EXPECT_EQ(r[1].y, 1942651);
    EXPECT_EQ(r[4].x, 537222);
    EXPECT_EQ(r[4].y, 1434020);
}

TEST_F(OverlayTest, ACornerThatOneOfItsQuadrantsHasLateIsDrawnLate) {
    // With actual dates, on the fortnight that holds the status date: the infrastructure of the
    // first quadrant done as planned, that of the second planned to run and not started.
    inputs::ColourTables tables = test::distinct_tables();
    // The late colour key is added before the kit is built, so the kit has fill and line markup
    // for it.
    inputs::add_late_colours(tables, {"990000", "99FFFF", 50000});
    OverlayKit late_kit = make_overlay_kit(tables);
    // Period 2 ends on P_END, so it holds the status date, and actual dates are checked against
    // the plan there.
    const schedule::Period period{2, ymd(2026, 12, 14), P_END};
    const auto draw_late = [&](const std::vector<Quadrant>& quads) {
        std::string shapes;
        append_overlays(shapes,
                        plan_overlays(schedule::builtin_plan(), P_END, quads, 0.42, late_kit,
                                      StatusView{period, P_END}),
                        late_kit);
        std::vector<std::string> colours;
        for (const Drawn& d : drawn(shapes)) colours.push_back(d.colour);
        return colours;
    };
    Quadrant done = quad(1, 2, "D", "C", NOT_STARTED, DONE, NOT_STARTED);
    // The actual span equals the planned one, so this quadrant's infrastructure is not late.
    done.inf_real = DONE;
    const Quadrant late = quad(2, 3, "D", "C", NOT_STARTED, STARTED, NOT_STARTED);
    const std::string LATE = "990000";
    // The shared corners (2, D) and (2, C) are late whichever quadrant comes first.
    EXPECT_EQ(draw_late({done, late}),
              (std::vector<std::string>{INF_C, INF_C, LATE, LATE, LATE, LATE}));
    EXPECT_EQ(draw_late({late, done}),
              (std::vector<std::string>{LATE, LATE, LATE, LATE, INF_C, INF_C}));
}

TEST_F(OverlayTest, NothingStartedDrawsNothingAndTakesNoId) {
    EXPECT_EQ(test::overlay_shapes(schedule::builtin_plan(), P_END,
                                   {quad(1, 2, "D", "C", {ymd(2026, 12, 28), std::nullopt},
                                         NOT_STARTED, NOT_STARTED)},
                                   0.42, kit),
              "");
    // Geotechnics starting the day after P_END counts as not started. No shape is drawn, and the
    // counter stays at its initial 9000.
    EXPECT_EQ(kit.ids.counter, 9000);
}

}  // namespace
}  // namespace quinzenas::deck
