#include "deck/assembly.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "dates.hpp"
#include "deck/deck_fixtures.hpp"
#include "e2e/harness.hpp"

namespace quinzenas {
namespace {

namespace fs = std::filesystem;

struct TempDir {
    fs::path dir = fs::temp_directory_path() / ("quinzenas-assembly-" + std::to_string(::getpid()));
    TempDir() { fs::create_directories(dir); }
    ~TempDir() { fs::remove_all(dir); }
};

// The ids of the overlays (shapes with ids from 9001 on) of a slide, in order.
std::vector<long long> overlay_ids(Presentation& prs, std::size_t index) {
    std::vector<long long> ids;
    for (xmlNode* shape : shapes(shape_tree(slide_at(prs, index)))) {
        xmlNode* nv = element_children(shape).front();
        const long long id = std::stoll(attr(first_child(nv, NS_P, "cNvPr"), "id").value());
        if (id > 9000) ids.push_back(id);
    }
    return ids;
}

// Slides are made and finished one at a time, the fortnight slide of the template last: the
// progress counts each one, and overlay ids still run in the order of the slides.
TEST(AssembleDeck, ReportsEachSlideAndNumbersOverlaysInSlideOrder) {
    TempDir tmp;
    std::vector<Quadrant> quads;
    for (long long c = 1; c <= 6; ++c) {
        const Date start = add_days(test::ymd(2026, 12, 14), (c - 1) * 14);
        quads.push_back(Quadrant{c,
                                 c + 1,
                                 "D",
                                 "C",
                                 {start, add_days(start, 20)},
                                 {add_days(start, 5), add_days(start, 30)},
                                 {add_days(start, 10), add_days(start, 40)}});
    }
    const std::vector<Period> periods = build_periods(quads, FortnightSettings{});
    ASSERT_GE(periods.size(), 5u);
    const ColourTables tables = test::distinct_tables();
    Markup markup = make_markup(tables);
    std::vector<std::pair<std::size_t, std::size_t>> calls;
    const fs::path out = tmp.dir / "saida.pptx";
    const std::size_t slides = assemble_deck(
        test::example_file("modelo.pptx").string(), out.string(), periods, quads, tables, markup,
        [&](std::size_t finished, std::size_t total) { calls.emplace_back(finished, total); });

    ASSERT_EQ(slides, periods.size() + 2);
    ASSERT_EQ(calls.size(), periods.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i], std::make_pair(i + 3, slides));
    }
    Presentation back = open_presentation(out.string());
    long long next = 9001;
    for (std::size_t i = 0; i < periods.size(); ++i) {
        SCOPED_TRACE("fortnight slide " + std::to_string(i));
        const std::vector<long long> ids = overlay_ids(back, i + 1);
        ASSERT_FALSE(ids.empty());
        for (long long id : ids) EXPECT_EQ(id, next++);
    }
    EXPECT_EQ(markup.shape_id_counter, next - 1);
}

}  // namespace
}  // namespace quinzenas
