/*
 * Checks that a deck built with an S-curve gets a chart slide just before the closing slide. A
 * two-quadrant schedule gives three fortnight periods. curve_of turns the schedule into planned
 * points and colours, and the local assemble helper passes everything to assemble_deck while
 * recording each progress report. The first test checks slide and report counts, the chart slide's
 * layout, its title, and the frame's box against the built-in plan. The second runs the same build
 * over every real and other-kind template, checking that each package stays clean and that the
 * chart slide holds two shapes.
 */
#include "deck/curve_slide.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "check/package_check.hpp"
#include "deck/assembly.hpp"
#include "deck/deck_fixtures.hpp"
#include "presentation/shape_tree.hpp"
#include "presentation/text_runs.hpp"
#include "support/dates.hpp"
#include "support/files.hpp"
#include "support/fixtures.hpp"
#include "support/zip_edit.hpp"

namespace quinzenas::deck {
namespace {

namespace fs = std::filesystem;
using namespace presentation;

// Two quadrants: geotechnics planned to end in the first fortnight, superstructure in the third.
std::vector<inputs::Quadrant> two_quadrants() {
    using test::ymd;
    inputs::Quadrant a;
    a.c1 = 1;
    a.c2 = 2;
    a.r1 = "D";
    a.r2 = "C";
    a.geo = {ymd(2026, 12, 14), ymd(2026, 12, 20)};
    a.row = 4;
    // b copies a's corner columns and rows, so both quadrants cover the same cells. Clearing geo
    // leaves b with superstructure alone, running into January, which stretches the schedule to a
    // third fortnight.
    inputs::Quadrant b = a;
    b.geo = {};
    b.sup = {ymd(2026, 12, 15), ymd(2027, 1, 20)};
    b.row = 5;
    return {a, b};
}

// Outcome of one assembly: the slide count assemble_deck returns, and each (finished, total) pair
// the progress callback reported, in call order.
struct Made {
    std::size_t slides = 0;
    std::vector<std::pair<std::size_t, std::size_t>> calls;
};

// Periods come from default fortnight settings, and the kit and tables from distinct_tables, so
// every fill in the deck follows its "<act><st>0000" code.
Made assemble(const fs::path& template_path, const fs::path& out,
              const std::vector<inputs::Quadrant>& quads, const std::optional<Curve>& curve) {
    const std::vector<schedule::Period> periods =
        schedule::build_periods(quads, inputs::FortnightSettings{});
    const inputs::ColourTables tables = test::distinct_tables();
    OverlayKit kit = make_overlay_kit(tables);
    Made made;
    // The callback captures made by reference, so every progress report is stored in made.calls
    // before assemble_deck returns its slide count.
    made.slides = assemble_deck(
        template_path.string(), out.string(), periods, quads, tables, {}, kit,
        [&](std::size_t finished, std::size_t total) { made.calls.emplace_back(finished, total); },
        curve);
    return made;
}

TEST(CurveSlide, ComesBeforeTheClosingSlideWithTheTitleAndTheChartOverThePlan) {
    test::TempDir tmp;
    const std::vector<inputs::Quadrant> quads = two_quadrants();
    const std::vector<schedule::Period> periods =
        schedule::build_periods(quads, inputs::FortnightSettings{});
    // One planned point per period follows, so the period count must be pinned first.
    ASSERT_EQ(periods.size(), 3u);
    inputs::CurveSettings settings;
    settings.title = "Avanco & ritmo";
    const std::optional<Curve> curve = curve_of(settings, quads, periods, test::distinct_tables());
    ASSERT_TRUE(curve);
    // One value per period. Geotechnics ends in the first fortnight and superstructure in the
    // third, so the value holds at 50 through the second period and reaches 100 at the third.
    EXPECT_EQ(curve->points.planned, (std::vector<double>{50, 50, 100}));
    // In distinct_tables "12" is geo with the second status and "32" is sup with the second
    // status, matching the trailing notes.
    EXPECT_EQ(curve->planned_rgb, "120000");  // geotechnics, done
    EXPECT_EQ(curve->actual_rgb, "320000");   // superstructure, done

    const fs::path out = tmp.dir / "saida.pptx";
    const Made made = assemble(test::example_file("modelo.pptx"), out, quads, curve);
    // Cover, three fortnight slides, the curve, the closing slide.
    ASSERT_EQ(made.slides, 6u);
    // Four reports for six slides, so the callback is not called once per slide, but the last
    // report must show all six finished.
    ASSERT_EQ(made.calls.size(), 4u);
    EXPECT_EQ(made.calls.back(), std::make_pair(std::size_t{6}, std::size_t{6}));
    test::expect_clean_package(out.string());

    Presentation prs = open_presentation(out.string());
    // Index 1 is the first fortnight slide. Index 4 is the curve slide, after the three fortnights
    // (1 to 3) and before the closing slide (5).
    const Slide fortnight = slide_at(prs, 1);
    const Slide chart_slide = slide_at(prs, 4);
    // The chart slide is built on the fortnight slide's layout.
    EXPECT_EQ(slide_layout(prs, chart_slide), slide_layout(prs, fortnight));
    const std::vector<Shape> on_it = shapes(chart_slide);
    // Exactly two shapes: a text box carrying the title, and the chart's graphic frame.
    ASSERT_EQ(on_it.size(), 2u);
    EXPECT_EQ(name(on_it[0]), "CaixaDeTexto 5");
    const std::vector<presentation::Run> runs = presentation::runs(on_it[0], 0);
    ASSERT_FALSE(runs.empty());
    // The title goes in the last run of the first paragraph, and the ampersand must read back
    // exactly as given.
    EXPECT_EQ(package::text_of(runs.back().node), "Avanco & ritmo");
    EXPECT_EQ(kind(on_it[1]), ShapeKind::graphic_frame);
    EXPECT_EQ(name(on_it[1]), "Curva S");
    // The bounding box of the built-in plan's two pictures.
    const Position at = position(on_it[1]);
    // Offsets and extents are in EMU. The frame starts at the plan's left and top edges, and its
    // width and height are the right edge (12192000) and bottom edge (6853382) minus those
    // offsets.
    EXPECT_EQ(at.x, 16846);
    EXPECT_EQ(at.y, 989588);
    EXPECT_EQ(at.cx, 12192000 - 16846);
    EXPECT_EQ(at.cy, 6853382 - 989588);
    // The closing slide is last, as in the template.
    Presentation source = open_presentation(test::example_file("modelo.pptx").string());
    // The template's slide at index 2 is its closing slide, and the output's last slide must share
    // that layout.
    EXPECT_EQ(slide_layout(prs, slide_at(prs, 5)), slide_layout(source, slide_at(source, 2)));
}

// Every template cut from a desktop presentation program's deck, some with charts of their own on
// the fortnight slide (their copies own copies of them, and the curve's chart and workbook take
// names of their own beside them), and templates of other kinds: the deck stays clean.
TEST(CurveSlide, OnEveryRealTemplateTheDeckStaysClean) {
    test::TempDir tmp;
    const std::vector<inputs::Quadrant> quads = two_quadrants();
    const std::vector<schedule::Period> periods =
        schedule::build_periods(quads, inputs::FortnightSettings{});
    const std::optional<Curve> curve =
        curve_of(inputs::CurveSettings{}, quads, periods, test::distinct_tables());
    std::vector<fs::path> templates;
    // Templates come from two fixture folders. Only .pptx entries are taken, so stray files are
    // ignored.
    for (const char* folder : {"real", "tipos"}) {
        for (const fs::directory_entry& e : fs::directory_iterator(test::fixture(folder))) {
            if (e.path().extension() == ".pptx") templates.push_back(e.path());
        }
    }
    // Sorting makes the run order and the trace names independent of directory iteration order.
    std::sort(templates.begin(), templates.end());
    // Guards against a missing or emptied fixture folder letting the loop pass vacuously.
    ASSERT_GT(templates.size(), 10u);
    for (const fs::path& t : templates) {
        SCOPED_TRACE(t.filename().string());
        // Each output is named after its template, so a failing trace points at the matching file.
        const fs::path out = tmp.dir / t.filename();
        const Made made = assemble(t, out, quads, curve);
        test::expect_clean_package(out.string());
        Presentation prs = open_presentation(out.string());
        // made.slides - 2 is the chart slide, second to last before the closing slide. It must
        // hold just the title and the chart, whatever charts the template's fortnight slide
        // carries.
        EXPECT_EQ(shapes(slide_at(prs, made.slides - 2)).size(), 2u);
    }
}

}  // namespace
}  // namespace quinzenas::deck
