/*
 * Builds six overlapping quadrants, turns them into fortnight periods, assembles a deck from the
 * example template and checks that progress is reported once per fortnight slide against the final
 * total, and that overlay ids form one unbroken run across slides ending at the markup's id
 * counter.
 */
#include "deck/assembly.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "deck/deck_fixtures.hpp"
#include "presentation/shapes.hpp"
#include "support/dates.hpp"
#include "support/files.hpp"
#include "support/fixtures.hpp"

namespace quinzenas::deck {
namespace {

namespace fs = std::filesystem;

// The ids of the overlays (shapes with ids from 9001 on) of a slide, in order.
std::vector<long long> overlay_ids(presentation::Presentation& prs, std::size_t index) {
    std::vector<long long> ids;
    for (xmlNode* shape :
         presentation::shapes(presentation::shape_tree(presentation::slide_at(prs, index)))) {
        xmlNode* nv = package::element_children(shape).front();
        // A shape without an id attribute makes value() throw and fails the test.
        const auto id = package::attr(package::first_child(nv, presentation::NS_P, "cNvPr"), "id");
        if (std::stoll(id.value()) > 9000) ids.push_back(std::stoll(*id));
    }
    return ids;
}

// Slides are made and finished one at a time, the fortnight slide of the template last: the
// progress counts each one, and overlay ids still run in the order of the slides.
TEST(AssembleDeck, ReportsEachSlideAndNumbersOverlaysInSlideOrder) {
    test::TempDir tmp;
    std::vector<inputs::Quadrant> quads;
    for (long long c = 1; c <= 6; ++c) {
        using schedule::add_days;
        // Each quadrant starts 14 days after the previous one, with overlapping ranges, so the
        // periods span several fortnights.
        const core::Date start = add_days(test::ymd(2026, 12, 14), (c - 1) * 14);
        inputs::Quadrant q;
        q.c1 = c;
        q.c2 = c + 1;
        q.r1 = "D";
        q.r2 = "C";
        q.geo = {start, add_days(start, 20)};
        q.inf = {add_days(start, 5), add_days(start, 30)};
        q.sup = {add_days(start, 10), add_days(start, 40)};
        q.row = static_cast<std::size_t>(c + 3);
        quads.push_back(q);
    }
    const std::vector<schedule::Period> periods =
        schedule::build_periods(quads, inputs::FortnightSettings{});
    // At least five periods make the order check cross several slides.
    ASSERT_GE(periods.size(), 5u);
    const inputs::ColourTables tables = test::distinct_tables();
    Markup markup = make_markup(tables);
    std::vector<std::pair<std::size_t, std::size_t>> calls;
    const fs::path out = tmp.dir / "saida.pptx";
    const std::size_t slides = assemble_deck(
        test::example_file("modelo.pptx").string(), out.string(), periods, quads, tables, {},
        markup,
        [&](std::size_t finished, std::size_t total) { calls.emplace_back(finished, total); });

    ASSERT_EQ(slides, periods.size() + 2);
    ASSERT_EQ(calls.size(), periods.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
        // The first fortnight slide reports 3 finished, and the last call reports finished equal
        // to total.
        EXPECT_EQ(calls[i], std::make_pair(i + 3, slides));
    }
    presentation::Presentation back = presentation::open_presentation(out.string());
    // Fortnight slides sit at indices 1 to periods.size(); the run starts at slide 1's first
    // overlay id and must grow by one across slide boundaries too.
    long long next = overlay_ids(back, 1).at(0);
    for (std::size_t i = 0; i < periods.size(); ++i) {
        SCOPED_TRACE("fortnight slide " + std::to_string(i));
        const std::vector<long long> ids = overlay_ids(back, i + 1);
        ASSERT_FALSE(ids.empty());
        for (long long id : ids) EXPECT_EQ(id, next++);
    }
    // The counter must end at the last id checked.
    EXPECT_EQ(markup.ids.counter, next - 1);
}

}  // namespace
}  // namespace quinzenas::deck
