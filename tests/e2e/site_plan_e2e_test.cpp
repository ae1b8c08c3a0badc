// Whole runs on a plan described by the colours file: the built-in plan written as data gives the
// example's deck byte for byte, and the second example, another site over three pictures, gives
// a clean deck whose markers LibreOffice shows on the crossings of its pictures' grid lines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <nlohmann/json.hpp>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "check/package_check.hpp"
#include "e2e/harness.hpp"
#include "package/xml.hpp"
#include "presentation/presentation.hpp"
#include "presentation/shapes.hpp"
#include "schedule/geometry.hpp"
#include "support/ppm.hpp"
#include "support/zip_edit.hpp"

namespace quinzenas::test {

using namespace quinzenas::package;
using namespace quinzenas::presentation;

namespace {

namespace fs = std::filesystem;

const fs::path OTHER_SITE = EXAMPLE_DIR "/outra-obra";

// The built-in plan as a "planta" section, the pictures named as the example's template names
// them, every number written as the shortest text that reads back as the built-in one.
std::string builtin_plan_section() {
    const schedule::Plan plan = schedule::builtin_plan();
    std::string s = "\"planta\": {\"imagens\": [";
    for (std::size_t i = 0; i < plan.images.size(); ++i) {
        const schedule::PlanImage& img = plan.images[i];
        s += std::string(i ? ", " : "") + "{\"nome\": \"Planta " + std::to_string(i + 1) +
             "\", \"largura_px\": " + nlohmann::json(img.px_size.w).dump() +
             ", \"altura_px\": " + nlohmann::json(img.px_size.h).dump() +
             ", \"primeira_coluna\": " + std::to_string(img.first_col) +
             ", \"colunas_x\": " + nlohmann::json(img.cols).dump() + ", \"linhas_y\": {";
        for (std::size_t r = 0; r < img.rows.size(); ++r) {
            s += std::string(r ? ", " : "") + "\"" + img.rows[r].first +
                 "\": " + nlohmann::json(img.rows[r].second).dump();
        }
        s += "}}";
    }
    return s + "]},\n";
}

TEST(SitePlanRun, TheBuiltInPlanAsDataGivesTheExampleDeckByteForByte) {
    Workdir builtin;
    put_example(builtin);
    const RunResult a = run_program(builtin);
    ASSERT_EQ(a.status, 0) << a.out << a.err;

    std::string colours = read_file(example_file("cores.json"));
    ASSERT_EQ(colours.rfind("{\n", 0), 0u);
    colours.insert(2, builtin_plan_section());
    Workdir described;
    put_example(described);
    described.write("cores.json", colours);
    const RunResult b = run_program(described);
    ASSERT_EQ(b.status, 0) << b.out << b.err;

    const auto deck_a = entries_of(builtin.path("modelo_ATUALIZADO.pptx"));
    const auto deck_b = entries_of(described.path("modelo_ATUALIZADO.pptx"));
    EXPECT_GT(deck_a.size(), 0u);
    EXPECT_TRUE(deck_a == deck_b) << "the decks differ";
}

// Shapes of a slide named like the overlays, with the centre of each in EMU.
struct Drawn {
    std::string name;
    double cx, cy;
};

std::vector<Drawn> overlays_of(const Slide& s) {
    static const std::regex OVERLAY("(Estaqueamento|Infraestrutura|Superestrutura) [0-9]+");
    std::vector<Drawn> out;
    for (xmlNode* shape : shapes(shape_tree(s))) {
        const std::string name = shape_name(shape);
        if (!std::regex_match(name, OVERLAY)) continue;
        xmlNode* xfrm = first_child(first_child(shape, NS_P, "spPr"), NS_A, "xfrm");
        const auto number = [&](const char* child, const char* a) {
            return std::stod(attr(first_child(xfrm, NS_A, child), a).value());
        };
        out.push_back({name, number("off", "x") + number("ext", "cx") / 2,
                       number("off", "y") + number("ext", "cy") / 2});
    }
    return out;
}

void copy_other_site(const Workdir& w) {
    for (const char* name : {"cores.json", "planejamento.xlsx", "modelo.pptx"}) {
        w.copy_in(OTHER_SITE / name, name);
    }
}

TEST(SitePlanRun, AnotherSiteOverThreePicturesGivesACleanDeck) {
    Workdir w;
    copy_other_site(w);
    const RunResult r = run_program(w);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Primeira quinzena: 01 (01/03/2027 a 14/03/2027)\n"), std::string::npos)
        << r.out;
    const std::string out = w.path("modelo_ATUALIZADO.pptx").string();
    expect_clean_package(out);

    // The last fortnight shows work on each of the three pictures.
    Presentation prs = open_presentation(out);
    const std::size_t slides = slide_id_entries(prs).size();
    const std::vector<Drawn> last = overlays_of(slide_at(prs, slides - 2));
    const auto within = [&](double x0, double y0, double x1, double y1) {
        std::size_t n = 0;
        for (const Drawn& d : last) n += d.cx >= x0 && d.cx <= x1 && d.cy >= y0 && d.cy <= y1;
        return n;
    };
    EXPECT_GT(within(150000, 1000000, 6050000, 4000000), 0u) << "Bloco Norte";
    EXPECT_GT(within(6150000, 1000000, 12050000, 4000000), 0u) << "Bloco Leste";
    EXPECT_GT(within(4200000, 4150000, 12000000, 6750000), 0u) << "Bloco Sul";
}

// --- Rendered -------------------------------------------------------------------------------

constexpr int DPI = 96;
constexpr double EMU_PER_INCH = 914400;

// Page `page` of `pdf`, rendered at DPI, as a PPM image and, for a person to look at, as a PNG.
Image render_page(const fs::path& pdf, int page, const fs::path& prefix) {
    const std::string range = " -f " + std::to_string(page) + " -l " + std::to_string(page);
    for (const char* format : {"", " -png"}) {
        const std::string cmd = "pdftoppm -r " + std::to_string(DPI) + format + " -singlefile" +
                                range + " '" + pdf.string() + "' '" + prefix.string() + "'";
        if (std::system(cmd.c_str()) != 0) throw std::runtime_error("pdftoppm failed: " + cmd);
    }
    return read_ppm(prefix.string() + ".ppm");
}

// The drawing's grid lines are dark blue (52, 78, 110), drawn 4 pixels wide.
bool grid_ink_near(const Image& img, double emu_x, double emu_y) {
    const int x = static_cast<int>(std::lround(emu_x / EMU_PER_INCH * DPI));
    const int y = static_cast<int>(std::lround(emu_y / EMU_PER_INCH * DPI));
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (x + dx < 0 || y + dy < 0 || x + dx >= img.width || y + dy >= img.height) continue;
            const std::size_t at = (static_cast<std::size_t>(y + dy) * img.width + x + dx) * 3;
            const auto channel = [&](std::size_t c) {
                return static_cast<int>(static_cast<unsigned char>(img.rgb[at + c]));
            };
            if (std::abs(channel(0) - 52) < 40 && std::abs(channel(1) - 78) < 40 &&
                std::abs(channel(2) - 110) < 40) {
                return true;
            }
        }
    }
    return false;
}

// The second example rendered by LibreOffice: its template's fortnight slide, where every marker
// of the output's last fortnight slide must fall on a crossing of grid lines, and that slide
// itself, left beside the test program as outra-obra_quinzena.png for a person to look at.
TEST(SitePlanRender, MarkersOfAnotherSiteSitOnItsGridCrossings) {
    if (std::system("command -v soffice >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    }
    if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    }
    Workdir w;
    copy_other_site(w);
    const RunResult r = run_program(w);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const fs::path top = w.dir.parent_path();
    const fs::path decks = top / "decks";
    fs::create_directories(decks);
    fs::copy_file(OTHER_SITE / "modelo.pptx", decks / "modelo.pptx");
    fs::copy_file(w.path("modelo_ATUALIZADO.pptx"), decks / "saida.pptx");
    const std::string cmd = "cd '" + top.string() + "' && HOME=. soffice --headless " +
                            "-env:UserInstallation=file://" + (top / "lo").string() +
                            " --convert-to pdf --outdir '" + (top / "pdf").string() + "' '" +
                            (decks / "modelo.pptx").string() + "' '" +
                            (decks / "saida.pptx").string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);

    Presentation prs = open_presentation(w.path("modelo_ATUALIZADO.pptx").string());
    const int last = static_cast<int>(slide_id_entries(prs).size()) - 1;
    const Image plan = render_page(top / "pdf" / "modelo.pdf", 2, top / "modelo");
    render_page(top / "pdf" / "saida.pdf", last, top / "saida");
    fs::copy_file(top / "saida.png", fs::current_path() / "outra-obra_quinzena.png",
                  fs::copy_options::overwrite_existing);
    std::cout << "Rendered: " << (fs::current_path() / "outra-obra_quinzena.png").string() << "\n";

    std::size_t markers = 0;
    for (const Drawn& d : overlays_of(slide_at(prs, static_cast<std::size_t>(last - 1)))) {
        if (d.name.rfind("Estaqueamento", 0) == 0) continue;
        ++markers;
        EXPECT_TRUE(grid_ink_near(plan, d.cx, d.cy)) << d.name << " at " << d.cx << ", " << d.cy;
    }
    EXPECT_GT(markers, 20u);
}

}  // namespace
}  // namespace quinzenas::test
