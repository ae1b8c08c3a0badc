// Whole runs with actual dates beside the plan (the "realizado" section of the colours file): the
// third example's titles, summary line and late work, its deck clean and, once, rendered by
// LibreOffice for a person to look at; and a workbook with actual dates gives, without the
// section, the first example's deck byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "check/package_check.hpp"
#include "e2e/harness.hpp"
#include "package/xml.hpp"
#include "presentation/presentation.hpp"
#include "presentation/shape_tree.hpp"
#include "support/zip_edit.hpp"

namespace quinzenas::test {

using namespace quinzenas::package;
using namespace quinzenas::presentation;

namespace {

namespace fs = std::filesystem;

const fs::path PROGRESS_EXAMPLE = EXAMPLE_DIR "/realizado";
constexpr const char* LATE_FILL = "D7263D";

void copy_progress_example(const Workdir& w) {
    for (const char* name : {"cores.json", "planejamento.xlsx", "modelo.pptx"}) {
        w.copy_in(PROGRESS_EXAMPLE / name, name);
    }
}

// The text of the slide's title box, runs joined.
std::string title_of(const Slide& s) {
    std::string out;
    for (xmlNode* shape : shapes(shape_tree(s))) {
        if (shape_name(shape) != "CaixaDeTexto 5") continue;
        for (xmlNode* p = first_child(first_child(shape, NS_P, "txBody"), NS_A, "p"); p;
             p = p->next) {
            for (xmlNode* r = p->children; r; r = r->next) {
                if (is(r, NS_A, "r")) out += text_of(first_child(r, NS_A, "t"));
            }
        }
    }
    return out;
}

// How many overlays of the slide named `prefix` ("Estaqueamento") are filled with `fill`.
std::size_t overlays_filled(const Slide& s, const std::string& prefix, const std::string& fill) {
    std::size_t n = 0;
    for (xmlNode* shape : shapes(shape_tree(s))) {
        if (shape_name(shape).rfind(prefix + " ", 0) != 0) continue;
        xmlNode* solid = first_child(first_child(shape, NS_P, "spPr"), NS_A, "solidFill");
        xmlNode* colour = solid ? first_child(solid, NS_A, "srgbClr") : nullptr;
        n += colour && attr(colour, "val").value_or("") == fill;
    }
    return n;
}

TEST(ProgressRun, TheThirdExampleShowsWhereTheWorksStand) {
    Workdir w;
    copy_progress_example(w);
    const RunResult r = run_program(w);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Ultima quinzena:   06 (08/02/2027 a 21/02/2027)\nAtrasadas em "
                         "20/01/2027: 5 (geotecnia 3, infraestrutura 2, superestrutura 0)\n"),
              std::string::npos)
        << r.out;
    const std::string out = w.path("modelo_ATUALIZADO.pptx").string();
    expect_clean_package(out);

    Presentation prs = open_presentation(out);
    ASSERT_EQ(slide_id_entries(prs).size(), 7u);
    const std::string titles[] = {
        "Acompanhamento Quinzena 02 (14/12/2026 a 27/12/2026)",
        "Acompanhamento Quinzena 03 (28/12/2026 a 10/01/2027)",
        "Acompanhamento Quinzena 04 (11/01/2027 a 24/01/2027) - situacao em 20/01/2027",
        "Acompanhamento Quinzena 05 (25/01/2027 a 07/02/2027) - previsto",
        "Acompanhamento Quinzena 06 (08/02/2027 a 21/02/2027) - previsto",
    };
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(title_of(slide_at(prs, i + 1)), titles[i]);

    // On 20/01/2027 three quadrants are late with their geotechnics, and the four corners of two
    // with their infrastructure.
    const Slide holding = slide_at(prs, 3);
    EXPECT_EQ(overlays_filled(holding, "Estaqueamento", LATE_FILL), 3u);
    EXPECT_EQ(overlays_filled(holding, "Infraestrutura", LATE_FILL), 8u);
    EXPECT_EQ(overlays_filled(holding, "Superestrutura", LATE_FILL), 0u);
    // The forecast draws the plan: nothing is late there.
    EXPECT_EQ(overlays_filled(slide_at(prs, 4), "Estaqueamento", LATE_FILL), 0u);
    EXPECT_EQ(overlays_filled(slide_at(prs, 4), "Infraestrutura", LATE_FILL), 0u);
}

TEST(ProgressRun, WithoutTheSectionNoColumnPastHIsRead) {
    // The third example's workbook, its actual dates in I to N, with the first example's colours
    // file and template.
    Workdir plain;
    put_example(plain);
    const RunResult a = run_program(plain);
    ASSERT_EQ(a.status, 0) << a.out << a.err;

    Workdir actual;
    put_example(actual);
    actual.copy_in(PROGRESS_EXAMPLE / "planejamento.xlsx", "planejamento.xlsx");
    const RunResult b = run_program(actual);
    ASSERT_EQ(b.status, 0) << b.out << b.err;
    // The same console but for the folders.
    const auto summary = [](const std::string& out) { return out.substr(out.find("Total de")); };
    EXPECT_EQ(summary(a.out), summary(b.out));
    EXPECT_TRUE(entries_of(plain.path("modelo_ATUALIZADO.pptx")) ==
                entries_of(actual.path("modelo_ATUALIZADO.pptx")))
        << "the decks differ";
}

// The fortnight that holds the status date, rendered by LibreOffice and left beside the test
// program as realizado_quinzena.png for a person to look at.
TEST(ProgressRender, TheFortnightOfTheStatusDate) {
    if (std::system("command -v soffice >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    }
    if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    }
    Workdir w;
    copy_progress_example(w);
    const RunResult r = run_program(w);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const fs::path top = w.dir.parent_path();
    fs::create_directories(top / "decks");
    fs::copy_file(w.path("modelo_ATUALIZADO.pptx"), top / "decks" / "saida.pptx");
    const std::string convert = "cd '" + top.string() + "' && HOME=. soffice --headless " +
                                "-env:UserInstallation=file://" + (top / "lo").string() +
                                " --convert-to pdf --outdir '" + (top / "pdf").string() + "' '" +
                                (top / "decks" / "saida.pptx").string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(convert.c_str()), 0);
    const std::string render = "pdftoppm -r 96 -png -singlefile -f 4 -l 4 '" +
                               (top / "pdf" / "saida.pdf").string() + "' '" +
                               (top / "saida").string() + "'";
    ASSERT_EQ(std::system(render.c_str()), 0);
    ASSERT_TRUE(fs::exists(top / "saida.png"));
    fs::copy_file(top / "saida.png", fs::current_path() / "realizado_quinzena.png",
                  fs::copy_options::overwrite_existing);
    std::cout << "Rendered: " << (fs::current_path() / "realizado_quinzena.png").string() << "\n";
}

}  // namespace
}  // namespace quinzenas::test
