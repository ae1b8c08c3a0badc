/*
 * Checks the overlay kit: the shape markup it writes for one quadrant mark, how it hands out shape
 * ids, and the fill markup it uses. make_overlay_kit builds per-colour-key fill and line markup
 * from distinct_tables. make_roundrect_xml and take_ids both draw ids from the kit's counter and
 * in-use set, so successive calls share and advance that state. When ids run out, a Stop is thrown
 * that names the template's shape holding the highest id.
 */
#include "deck/overlay_kit.hpp"

#include <gtest/gtest.h>

#include "core/stop.hpp"
#include "deck/deck_fixtures.hpp"
#include "package/xml.hpp"
#include "presentation/fill_and_outline.hpp"
#include "support/overlay_markup.hpp"

namespace quinzenas::deck {
namespace {

using namespace quinzenas::core;
using namespace quinzenas::package;
using namespace quinzenas::presentation;
using namespace quinzenas::inputs;

TEST(OverlayKit, ShapeFragmentStandsAloneWithTruncatedValues) {
    OverlayKit m = make_overlay_kit(test::distinct_tables());
    const ColourKey key{Activity::geo, Status::concluido};
    // The inputs are fractional and negative: x 597485.44 becomes 597485, y -0.9 becomes 0, and
    // 508631.99 becomes 508631, so coordinates are truncated toward zero.
    const std::string text =
        test::make_roundrect_xml(m, "Estaqueamento", 597485.442995839, -0.9, 0.0, 508631.99,
                                 m.fill_xml.at(key), ROUND_ADJ_QUAD, m.line_xml.at(key));
    XmlDoc doc = parse_xml(text, "forma");
    xmlNode* sp = root(doc.get());
    ASSERT_TRUE(is(sp, NS_P, "sp"));
    xmlNode* c_nv_pr = first_child(first_child(sp, NS_P, "nvSpPr"), NS_P, "cNvPr");
    // A fresh kit's first id is 9001, and the name carries the id after a space.
    EXPECT_EQ(attr(c_nv_pr, "id"), "9001");
    EXPECT_EQ(attr(c_nv_pr, "name"), "Estaqueamento 9001");
    xmlNode* sp_pr = first_child(sp, NS_P, "spPr");
    xmlNode* xfrm = first_child(sp_pr, NS_A, "xfrm");
    EXPECT_EQ(attr(first_child(xfrm, NS_A, "off"), "x"), "597485");
    EXPECT_EQ(attr(first_child(xfrm, NS_A, "off"), "y"), "0");
    EXPECT_EQ(attr(first_child(xfrm, NS_A, "ext"), "cx"), "0");
    EXPECT_EQ(attr(first_child(xfrm, NS_A, "ext"), "cy"), "508631");
    xmlNode* geom = first_child(sp_pr, NS_A, "prstGeom");
    EXPECT_EQ(attr(geom, "prst"), "roundRect");
    EXPECT_EQ(attr(first_child(first_child(geom, NS_A, "avLst"), NS_A, "gd"), "fmla"), "val 12000");
    xmlNode* clr = first_child(first_child(sp_pr, NS_A, "solidFill"), NS_A, "srgbClr");
    // geo with the second status maps to "12" in distinct_tables, so the fill is "120000" with
    // alpha 50000 + 0*10 + 1 = 50001.
    EXPECT_EQ(attr(clr, "val"), "120000");
    EXPECT_EQ(attr(first_child(clr, NS_A, "alpha"), "val"), "50001");
    xmlNode* ln = first_child(sp_pr, NS_A, "ln");
    EXPECT_EQ(attr(ln, "w"), "9525");
    xmlNode* ln_clr = first_child(first_child(ln, NS_A, "solidFill"), NS_A, "srgbClr");
    // The line takes the border colour "12FFFF" and, unlike the fill, carries no alpha.
    EXPECT_EQ(attr(ln_clr, "val"), "12FFFF");
    EXPECT_EQ(first_child(ln_clr, NS_A, "alpha"), nullptr);
    xmlNode* end =
        first_child(first_child(first_child(sp, NS_P, "txBody"), NS_A, "p"), NS_A, "endParaRPr");
    EXPECT_EQ(attr(end, "lang"), "pt-BR");
    // The counter runs on from call to call.
    test::make_roundrect_xml(m, "X", 0, 0, 0, 0, m.fill_xml.at(key), ROUND_ADJ_MARK,
                             m.line_xml.at(key));
    EXPECT_EQ(m.ids.counter, 9002);
}

// Ids stay within the 32-bit range: when the counter reaches the largest, ids come from the gaps
// between the fortnight slide's own ids, from 1 up, and a stop names the shape when none is left.
TEST(OverlayKit, IdsBeyondTheLargestComeFromTheGapsBelow) {
    // The counter sits just below the top. Ids above it are used first, then ids missing from
    // in_use below its highest entry.
    OverlayKit m;
    m.ids.counter = MAX_SHAPE_ID - 2;
    m.ids.in_use = {1, 2, 4, 7, MAX_SHAPE_ID - 2};
    m.highest_shape = "\"Planta 2\"";
    const auto text = [](const std::vector<IdRun>& runs) {
        std::string s;
        for (const IdRun& r : runs)
            s += std::to_string(r.first) + "+" + std::to_string(r.count) + " ";
        return s;
    };
    // MAX_SHAPE_ID - 1 is above the counter and not in use, so the single id comes from there.
    EXPECT_EQ(text(take_ids(m, 1)), std::to_string(MAX_SHAPE_ID - 1) + "+1 ");
    // The last id above is taken, then the search restarts from 1. The first gaps in {1, 2, 4, 7}
    // are 3 and 5, each a run of one.
    EXPECT_EQ(text(take_ids(m, 3)), std::to_string(MAX_SHAPE_ID) + "+1 3+1 5+1 ");
    EXPECT_EQ(test::next_id(m), 6);
    // 6 has already gone, and 7 is in use, so the run of two starts at 8. The counter stays pinned
    // at MAX_SHAPE_ID.
    EXPECT_EQ(text(take_ids(m, 2)), "8+2 ");
    EXPECT_EQ(m.ids.counter, MAX_SHAPE_ID);

    OverlayKit full;
    full.ids.counter = MAX_SHAPE_ID;
    full.ids.in_use = {1, 2, 3};
    full.highest_shape = "\"Planta 2\"";
    // The counter is at the top and the ids in use run 1, 2, 3 with nothing missing below 3. No
    // gap is left, so take_ids throws a Stop naming highest_shape.
    try {
        take_ids(full, 1);
        FAIL() << "no id was left";
    } catch (const Stop& stop) {
        EXPECT_NE(std::string(stop.what())
                      .find("o slide de quinzena do modelo nao deixa "
                            "ids livres para as formas dos quadrantes: a "
                            "forma \"Planta 2\" tem o id mais alto"),
                  std::string::npos)
            << stop.what();
    }
}

TEST(OverlayKit, OpaqueFillStillCarriesAlpha) {
    // Even a fully opaque alpha of 100000 is written out rather than left off.
    XmlDoc doc = parse_xml(solid_fill_markup({"FF8800", 100000}), "preenchimento");
    xmlNode* clr = first_child(root(doc.get()), NS_A, "srgbClr");
    EXPECT_EQ(attr(clr, "val"), "FF8800");
    EXPECT_EQ(attr(first_child(clr, NS_A, "alpha"), "val"), "100000");
}

}  // namespace
}  // namespace quinzenas::deck
