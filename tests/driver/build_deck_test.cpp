#include "driver/build_deck.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "inputs/colours.hpp"
#include "presentation/shape_tree.hpp"
#include "support/files.hpp"
#include "support/fixtures.hpp"
#include "support/outcome.hpp"

namespace quinzenas::driver {
namespace {

namespace fs = std::filesystem;

// The ids of the overlays (shapes with ids from 9001 on) of a slide, in order.
std::vector<long long> overlay_ids(presentation::Presentation& prs, std::size_t index) {
    std::vector<long long> ids;
    for (xmlNode* shape :
         presentation::shapes(presentation::shape_tree(presentation::slide_at(prs, index)))) {
        xmlNode* nv = package::element_children(shape).front();
        const auto id = package::attr(package::first_child(nv, presentation::NS_P, "cNvPr"), "id");
        if (std::stoll(id.value()) > 9000) ids.push_back(std::stoll(*id));
    }
    return ids;
}

// The example's inputs, the deck going to `output`.
DeckInputs example_inputs(const fs::path& output) {
    return {inputs::load_colours(test::example_file("cores.json").string()),
            test::example_file("planejamento.xlsx").string(),
            test::example_file("modelo.pptx").string(), output.string()};
}

// Slides are made and finished one at a time, the fortnight slide of the template last: the
// progress counts each one, and overlay ids still run in the order of the slides.
TEST(BuildDeck, ReportsEachSlideAndNumbersOverlaysInSlideOrder) {
    test::TempDir tmp;
    std::vector<std::pair<std::size_t, std::size_t>> calls;
    const fs::path out = tmp.dir / "saida.pptx";
    const DeckSummary made = build_deck(
        example_inputs(out),
        [&](std::size_t finished, std::size_t total) { calls.emplace_back(finished, total); });

    ASSERT_GE(made.periods.size(), 4u);
    EXPECT_EQ(schedule::describe_period(made.periods.front()), "02 (14/12/2026 a 27/12/2026)");
    ASSERT_EQ(made.slides, made.periods.size() + 2);
    ASSERT_EQ(calls.size(), made.periods.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i], std::make_pair(i + 3, made.slides));
    }
    presentation::Presentation back = presentation::open_presentation(out.string());
    long long next = overlay_ids(back, 1).at(0);
    for (std::size_t i = 0; i < made.periods.size(); ++i) {
        SCOPED_TRACE("fortnight slide " + std::to_string(i));
        const std::vector<long long> ids = overlay_ids(back, i + 1);
        ASSERT_FALSE(ids.empty());
        for (long long id : ids) EXPECT_EQ(id, next++);
    }
}

// The workbook is checked whole, against the calendar and the plan's grid, before the template
// is opened: a quadrant off the grid is named though the template does not even exist, and a
// failed run leaves nothing behind.
TEST(BuildDeck, ChecksTheWorkbookBeforeTheTemplateIsOpened) {
    test::TempDir tmp;
    DeckInputs in = example_inputs(tmp.dir / "saida.pptx");
    in.workbook = test::fixture("diagnosticos/grade_linha.xlsx").string();
    in.template_deck = (tmp.dir / "nenhum.pptx").string();
    EXPECT_EQ(test::outcome([&] { build_deck(in); }).substr(0, 50),
              "unexpected: linha 'E' nao existe na imagem im1 (a ");
    EXPECT_TRUE(fs::is_empty(tmp.dir));
}

}  // namespace
}  // namespace quinzenas::driver
