// Whole runs on a plan described by the colours file: the built-in plan written as data gives the
// example's deck byte for byte, and the second example, another site over three pictures, gives
// a clean deck whose markers LibreOffice shows on the crossings of its pictures' grid lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "check/package_check.hpp"
#include "e2e/harness.hpp"
#include "package/xml.hpp"
#include "presentation/presentation.hpp"
#include "presentation/shape_tree.hpp"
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

// Why decks cannot be rendered here, if they cannot.
std::optional<std::string> no_renderer() {
    if (std::system("command -v soffice >/dev/null 2>&1") != 0) {
        return "LibreOffice (soffice) is not installed";
    }
    if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) {
        return "pdftoppm (poppler-utils) is not installed";
    }
    return std::nullopt;
}

// The decks converted to PDF by LibreOffice into `top`/pdf, its profile and home in `top`.
void convert_to_pdf(const fs::path& top, const std::vector<fs::path>& decks) {
    std::string cmd = "cd '" + top.string() + "' && HOME=. soffice --headless " +
                      "-env:UserInstallation=file://" + (top / "lo").string() +
                      " --convert-to pdf --outdir '" + (top / "pdf").string() + "'";
    for (const fs::path& deck : decks) cmd += " '" + deck.string() + "'";
    ASSERT_EQ(std::system((cmd + " >/dev/null 2>&1").c_str()), 0);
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
    if (const std::optional<std::string> why = no_renderer()) GTEST_SKIP() << *why;
    Workdir w;
    copy_other_site(w);
    const RunResult r = run_program(w);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const fs::path top = w.dir.parent_path();
    const fs::path decks = top / "decks";
    fs::create_directories(decks);
    fs::copy_file(OTHER_SITE / "modelo.pptx", decks / "modelo.pptx");
    fs::copy_file(w.path("modelo_ATUALIZADO.pptx"), decks / "saida.pptx");
    convert_to_pdf(top, {decks / "modelo.pptx", decks / "saida.pptx"});
    if (HasFatalFailure()) return;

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

// --- The check slide ---------------------------------------------------------------------------

// The second example's colours file with "conferir": true in its "planta" section and, when
// `sizes` is false, without the pictures' sizes, which are then read from the pictures.
std::string other_site_checked(bool sizes) {
    nlohmann::json colours = nlohmann::json::parse(read_file(OTHER_SITE / "cores.json"));
    colours["planta"]["conferir"] = true;
    if (!sizes) {
        for (nlohmann::json& p : colours["planta"]["imagens"]) {
            p.erase("largura_px");
            p.erase("altura_px");
        }
    }
    return colours.dump(2);
}

// A shape of the check slide by its kind of name, with its place in EMU.
struct Placed {
    std::string name;
    double x, y, cx, cy;
};

std::vector<Placed> placed_of(const Slide& s, const std::string& prefix) {
    std::vector<Placed> out;
    for (xmlNode* shape : shapes(shape_tree(s))) {
        const std::string name = shape_name(shape);
        if (name.rfind(prefix, 0) != 0) continue;
        xmlNode* xfrm = first_child(first_child(shape, NS_P, "spPr"), NS_A, "xfrm");
        const auto number = [&](const char* child, const char* a) {
            return std::stod(attr(first_child(xfrm, NS_A, child), a).value());
        };
        out.push_back({name, number("off", "x"), number("off", "y"), number("ext", "cx"),
                       number("ext", "cy")});
    }
    return out;
}

TEST(SitePlanRun, TheCheckSlideComesBeforeTheFirstFortnight) {
    Workdir w;
    copy_other_site(w);
    w.write("cores.json", other_site_checked(false));
    const RunResult r = run_program(w);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    // Four fortnights, the check slide, the cover and the closing slide.
    EXPECT_NE(r.out.find("Total de slides: 7  |  Quinzenas: 4\n"), std::string::npos) << r.out;
    const std::string out = w.path("modelo_ATUALIZADO.pptx").string();
    expect_clean_package(out);

    Presentation prs = open_presentation(out);
    const auto title = [&](std::size_t i) {
        const std::optional<Shape> box = shape_named(slide_at(prs, i), "CaixaDeTexto 5");
        return box ? text_of(box->node) : std::string("(sem titulo)");
    };
    EXPECT_NE(title(1).find("Conferencia da planta"), std::string::npos) << title(1);
    EXPECT_NE(title(2).find("Quinzena 01"), std::string::npos) << title(2);
    EXPECT_TRUE(overlays_of(slide_at(prs, 1)).empty());
    // 36 columns (14 appears on two pictures) and four rows on each of three pictures.
    EXPECT_EQ(placed_of(slide_at(prs, 1), "Conferencia coluna ").size(), 37u);
    EXPECT_EQ(placed_of(slide_at(prs, 1), "Conferencia linha ").size(), 12u);
}

// Magenta, as LibreOffice draws the check slide's lines and anti-aliased labels.
bool magenta(const Image& img, int x, int y) {
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) return false;
    const std::size_t at = (static_cast<std::size_t>(y) * img.width + x) * 3;
    const auto channel = [&](std::size_t c) {
        return static_cast<int>(static_cast<unsigned char>(img.rgb[at + c]));
    };
    return channel(0) > 170 && channel(2) > 170 && channel(1) < 140 && channel(0) - channel(1) > 70;
}

int px(double emu) { return static_cast<int>(std::lround(emu / EMU_PER_INCH * DPI)); }

// The check slide of the second example rendered by LibreOffice: every line is drawn where the
// deck puts it, and the ink of every label, the lines aside, is centred on its line: across for
// a column, down for a row. Left beside the test program as outra-obra_conferencia.png.
TEST(SitePlanRender, EachLabelOfTheCheckSlideIsWhereItsLineIs) {
    if (const std::optional<std::string> why = no_renderer()) GTEST_SKIP() << *why;
    Workdir w;
    copy_other_site(w);
    w.write("cores.json", other_site_checked(true));
    const RunResult r = run_program(w);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const fs::path top = w.dir.parent_path();
    convert_to_pdf(top, {w.path("modelo_ATUALIZADO.pptx")});
    if (HasFatalFailure()) return;
    const Image page = render_page(top / "pdf" / "modelo_ATUALIZADO.pdf", 2, top / "conferencia");
    fs::copy_file(top / "conferencia.png", fs::current_path() / "outra-obra_conferencia.png",
                  fs::copy_options::overwrite_existing);

    Presentation prs = open_presentation(w.path("modelo_ATUALIZADO.pptx").string());
    const Slide check = slide_at(prs, 1);
    std::vector<Placed> lines = placed_of(check, "Conferencia coluna ");
    const std::vector<Placed> rows = placed_of(check, "Conferencia linha ");
    const std::size_t columns = lines.size();
    lines.insert(lines.end(), rows.begin(), rows.end());
    std::vector<Placed> labels = placed_of(check, "Conferencia rotulo coluna ");
    const std::vector<Placed> row_labels = placed_of(check, "Conferencia rotulo linha ");
    labels.insert(labels.end(), row_labels.begin(), row_labels.end());
    ASSERT_EQ(labels.size(), lines.size());

    // Pixels of any line, give or take two.
    const auto on_a_line = [&](int x, int y) {
        for (const Placed& l : lines) {
            if (x >= px(l.x) - 2 && x <= px(l.x + l.cx) + 2 && y >= px(l.y) - 2 &&
                y <= px(l.y + l.cy) + 2) {
                return true;
            }
        }
        return false;
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Placed& line = lines[i];
        const Placed& label = labels[i];
        SCOPED_TRACE(line.name + " and " + label.name);
        for (double f : {0.1, 0.5, 0.9}) {
            const int x = px(line.x + line.cx * f);
            const int y = px(line.y + line.cy * f);
            bool inked = false;
            for (int d = -1; d <= 1; ++d)
                inked = inked || magenta(page, x + d, y) || magenta(page, x, y + d);
            EXPECT_TRUE(inked) << "line at " << x << ", " << y;
        }
        // A column label's box is wider than the spacing of the columns: only what lies closer to
        // its line than to the line of a label of the same height counts.
        double x0 = label.x, x1 = label.x + label.cx;
        for (std::size_t j = 0; j < columns && i < columns; ++j) {
            if (j == i || labels[j].y != label.y) continue;
            const double half = std::fabs(lines[j].x - line.x) / 2;
            x0 = std::max(x0, line.x - half);
            x1 = std::min(x1, line.x + half);
        }
        double sum_x = 0, sum_y = 0;
        int ink = 0;
        for (int y = px(label.y); y <= px(label.y + label.cy); ++y) {
            for (int x = px(x0); x <= px(x1); ++x) {
                if (!magenta(page, x, y) || on_a_line(x, y)) continue;
                sum_x += x;
                sum_y += y;
                ++ink;
            }
        }
        ASSERT_GE(ink, 5) << "no label drawn";
        if (i < columns) {
            EXPECT_NEAR(sum_x / ink, px(line.x), 3.0);
        } else {
            EXPECT_NEAR(sum_y / ink, px(line.y), 3.0);
        }
    }
}

// --- The legend by name ---------------------------------------------------------------------

// A template whose legend lies lower than the example's keeps its grey legend without the
// "legenda" section (the positions do not find it), and takes the colours file's colours with it.
TEST(SitePlanRun, TheLegendByNameWhereverItLies) {
    const auto legend_fills = [](const fs::path& deck) {
        Presentation prs = open_presentation(deck.string());
        std::vector<std::string> fills;
        for (const Shape& group : shapes(slide_at(prs, 1))) {
            if (!is_group(group)) continue;
            for (const Shape& s : shapes(group)) {
                if (name(s).rfind("Rounded Rectangle", 0) != 0) continue;
                xmlNode* clr = find_descendant(
                    first_child(first_child(s.node, NS_P, "spPr"), NS_A, "solidFill"), NS_A,
                    "srgbClr");
                fills.push_back(attr(clr, "val").value_or("?"));
            }
        }
        return fills;
    };
    Workdir plain;
    put_example(plain, "modelo_legenda_deslocada.pptx");
    ASSERT_EQ(run_program(plain).status, 0);
    EXPECT_EQ(legend_fills(plain.path("modelo_ATUALIZADO.pptx")),
              std::vector<std::string>(6, "BFBFBF"));

    nlohmann::json colours = nlohmann::json::parse(read_file(example_file("cores.json")));
    colours["legenda"] = {
        {"geotecnia", {{"andamento", "Rounded Rectangle 1"}, {"concluido", "Rounded Rectangle 2"}}},
        {"superestrutura",
         {{"andamento", "Rounded Rectangle 3"}, {"concluido", "Rounded Rectangle 4"}}},
        {"infraestrutura",
         {{"andamento", "Rounded Rectangle 5"}, {"concluido", "Rounded Rectangle 6"}}}};
    Workdir named;
    put_example(named, "modelo_legenda_deslocada.pptx");
    named.write("cores.json", colours.dump(2));
    const RunResult r = run_program(named);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    expect_clean_package(named.path("modelo_ATUALIZADO.pptx").string());
    std::vector<std::string> expected;
    for (const char* section : {"geotecnia", "superestrutura", "infraestrutura"}) {
        for (const char* status : {"andamento", "concluido"}) {
            std::string hex = colours[section][status]["preenchimento"].get<std::string>();
            hex.erase(0, hex.find_first_not_of('#'));
            expected.push_back(hex);
        }
    }
    EXPECT_EQ(legend_fills(named.path("modelo_ATUALIZADO.pptx")), expected);

    colours["legenda"]["infraestrutura"]["concluido"] = "Retangulo 6";
    Workdir misnamed;
    put_example(misnamed, "modelo_legenda_deslocada.pptx");
    misnamed.write("cores.json", colours.dump(2));
    const RunResult bad = run_program(misnamed);
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.out.find("\nERRO: o slide de quinzena do modelo (ppt/slides/slide2.xml) nao tem "
                           "a forma \"Retangulo 6\" ('legenda.infraestrutura.concluido' no JSON "
                           "de cores)"),
              std::string::npos)
        << bad.out;
    EXPECT_NE(bad.out.find("\n  \"Rounded Rectangle 6\"\n"), std::string::npos) << bad.out;
}

}  // namespace
}  // namespace quinzenas::test
