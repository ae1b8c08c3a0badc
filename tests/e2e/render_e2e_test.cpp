// Whole runs rendered by LibreOffice: with a workbook in which nothing has started yet, each copy
// of the fortnight slide must look like the fortnight slide itself, its title box aside
// (background, colours, shapes). Slow: LibreOffice converts the decks, so a few templates only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "e2e/harness.hpp"
#include "package/xml.hpp"
#include "presentation/presentation.hpp"
#include "presentation/shape_tree.hpp"
#include "support/ppm.hpp"
#include "support/zip_edit.hpp"

namespace quinzenas::test {

using namespace quinzenas::package;
using namespace quinzenas::presentation;
namespace {

namespace fs = std::filesystem;

// The templates: real ones with a picture background, a solid background and gradients, one
// with a gradient background, a colour-map override and no master shapes, and the example's.
const fs::path TEMPLATES[] = {
    FIXTURES_DIR "/real/fundo_imagem_animacao.pptx",
    FIXTURES_DIR "/real/fundo_solido_transicao.pptx",
    FIXTURES_DIR "/real/fundo_gradiente_cores.pptx",
    FIXTURES_DIR "/modelo_slide_proprio.pptx",
    EXAMPLE_DIR "/modelo.pptx",
};

constexpr const char* TITLE_NAME = "CaixaDeTexto 5";

// The example's first fortnight starts on 14/12/2026, the day its first activity starts. Twelve
// weeks earlier, the fortnights 1 to 6 (21/09/2026 to 13/12/2026) come before any work: the
// fortnight slide and its first five copies show no overlays.
constexpr const char* EXAMPLE_START = "\"data_inicio\": \"2026-12-14\"";
constexpr const char* EARLY_START = "\"data_inicio\": \"2026-09-21\"";
constexpr std::size_t EMPTY_PERIODS = 6;

// Rendering: pixels per inch, the change in a channel that makes a pixel differ, the share of
// differing pixels allowed, the margin in pixels around the title box.
constexpr int DPI = 30;
constexpr int CHANNEL_TOLERANCE = 26;
constexpr double DIFFERING_SHARE = 0.001;
constexpr int TITLE_MARGIN = 3;

// A rectangle in pixels, the right and bottom edges excluded.
struct Box {
    int left, top, right, bottom;
    bool holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// The share of pixels outside `skip` in which some channel differs by more than the tolerance.
double differing_share(const Image& a, const Image& b, const Box& skip) {
    std::size_t compared = 0;
    std::size_t differing = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (skip.holds(x, y)) continue;
            ++compared;
            const std::size_t at = (static_cast<std::size_t>(y) * a.width + x) * 3;
            for (std::size_t c = 0; c < 3; ++c) {
                const int d = static_cast<unsigned char>(a.rgb[at + c]) -
                              static_cast<unsigned char>(b.rgb[at + c]);
                if (std::abs(d) > CHANNEL_TOLERANCE) {
                    ++differing;
                    break;
                }
            }
        }
    }
    return compared == 0 ? 1.0 : static_cast<double>(differing) / static_cast<double>(compared);
}

double number_attr(xmlNode* n, const char* name) {
    const std::optional<std::string> v = attr(n, name);
    if (!v) throw std::runtime_error(std::string("missing attribute ") + name);
    return static_cast<double>(std::stoll(*v));
}

// Where the title box of the template's fortnight slide lies on a page of `width` x `height`
// pixels, with a margin: its a:off and a:ext scaled by the slide size of p:sldSz.
Box title_box(const fs::path& deck, int width, int height) {
    const XmlDoc prs_xml = parse_xml(entry_text(deck, "ppt/presentation.xml"), "presentation");
    xmlNode* size = first_child(root(prs_xml.get()), NS_P, "sldSz");
    const double sx = static_cast<double>(width) / number_attr(size, "cx");
    const double sy = static_cast<double>(height) / number_attr(size, "cy");
    Presentation prs = open_presentation(deck.string());
    for (xmlNode* shape : shapes(shape_tree(slide_at(prs, 1)))) {
        if (shape_name(shape) != TITLE_NAME) continue;
        xmlNode* xfrm = first_child(first_child(shape, NS_P, "spPr"), NS_A, "xfrm");
        xmlNode* off = first_child(xfrm, NS_A, "off");
        xmlNode* ext = first_child(xfrm, NS_A, "ext");
        const double x = number_attr(off, "x");
        const double y = number_attr(off, "y");
        return Box{static_cast<int>(x * sx) - TITLE_MARGIN, static_cast<int>(y * sy) - TITLE_MARGIN,
                   static_cast<int>((x + number_attr(ext, "cx")) * sx) + 1 + TITLE_MARGIN,
                   static_cast<int>((y + number_attr(ext, "cy")) * sy) + 1 + TITLE_MARGIN};
    }
    throw std::runtime_error("no title box on slide 2 of " + deck.string());
}

std::size_t overlay_count(const Slide& s) {
    const std::regex overlay("(Estaqueamento|Infraestrutura|Superestrutura) .*");
    std::size_t n = 0;
    for (xmlNode* shape : shapes(shape_tree(s))) {
        if (std::regex_match(shape_name(shape), overlay)) ++n;
    }
    return n;
}

std::size_t periods_in(const std::string& out) {
    std::smatch m;
    EXPECT_TRUE(std::regex_search(out, m, std::regex("Quinzenas: (\\d+)\n")));
    return m.empty() ? 0 : std::stoul(m[1]);
}

// Page `page` (1-based) of `pdf` rendered to a PPM image (what pdftoppm writes by default).
Image render_page(const fs::path& pdf, std::size_t page, const fs::path& out_prefix) {
    const std::string n = std::to_string(page);
    const std::string cmd = "pdftoppm -r " + std::to_string(DPI) + " -singlefile -f " + n + " -l " +
                            n + " '" + pdf.string() + "' '" + out_prefix.string() + "'";
    if (std::system(cmd.c_str()) != 0) throw std::runtime_error("pdftoppm failed: " + cmd);
    return read_ppm(out_prefix.string() + ".ppm");
}

// A deck made by a whole run, and where its fortnight slide's copies lie.
struct RenderedDeck {
    fs::path template_file;
    std::string name;            // the output's file name in the decks folder
    std::size_t first_copy{};    // 0-based position of the first copy
    std::size_t empty_copies{};  // copies with no overlay, from the first on
};

TEST(RenderedCopies, LookLikeTheFortnightSlideOutsideTheTitle) {
    if (std::system("command -v soffice >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    }
    if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    }
    std::string colours = read_file(example_file("cores.json"));
    const std::size_t at = colours.find(EXAMPLE_START);
    ASSERT_NE(at, std::string::npos) << colours;
    colours.replace(at, std::string(EXAMPLE_START).size(), EARLY_START);

    Workdir w;
    const fs::path top = w.dir.parent_path();
    const fs::path decks = top / "decks";
    fs::create_directories(decks);
    std::vector<RenderedDeck> runs;
    std::string files;
    for (const fs::path& t : TEMPLATES) {
        SCOPED_TRACE(t.string());
        Workdir run;
        run.write("cores.json", colours);
        run.copy_in(example_file("planejamento.xlsx"), "planejamento.xlsx");
        run.copy_in(t, "modelo.pptx");
        const RunResult r = run_program(run);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        const std::size_t periods = periods_in(r.out);
        ASSERT_GT(periods, EMPTY_PERIODS);

        // The fortnight slide and the copies of the fortnights before any work show no
        // overlays; the next copy shows some, so the workbook is read as meant.
        Presentation source = open_presentation(t.string());
        const std::size_t template_slides = slide_id_entries(source).size();
        ASSERT_NE(attr(root(slide_at(source, 1).doc), "show"), "0")
            << "a hidden slide is not exported";
        Presentation prs = open_presentation(run.path("modelo_ATUALIZADO.pptx").string());
        ASSERT_EQ(slide_id_entries(prs).size(), template_slides + periods - 1);
        const std::size_t first_copy = template_slides - 1;
        EXPECT_EQ(overlay_count(slide_at(prs, 1)), 0u);
        for (std::size_t k = 0; k + 1 < EMPTY_PERIODS; ++k) {
            EXPECT_EQ(overlay_count(slide_at(prs, first_copy + k)), 0u) << "copy " << k + 1;
        }
        EXPECT_GT(overlay_count(slide_at(prs, first_copy + EMPTY_PERIODS - 1)), 0u);

        const std::string name = std::to_string(runs.size()) + "_" + t.stem().string() + ".pptx";
        fs::copy_file(run.path("modelo_ATUALIZADO.pptx"), decks / name);
        runs.push_back({t, name, first_copy, EMPTY_PERIODS - 1});
        files += " '" + (decks / name).string() + "'";
    }

    const fs::path pdf_dir = top / "pdf";
    const std::string cmd = "cd '" + top.string() + "' && HOME=. soffice --headless " +
                            "-env:UserInstallation=file://" + (top / "lo").string() +
                            " --convert-to pdf --outdir '" + pdf_dir.string() + "'" + files +
                            " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);

    const fs::path pages = top / "pages";
    fs::create_directories(pages);
    for (const RenderedDeck& run : runs) {
        SCOPED_TRACE(run.template_file.string());
        const fs::path pdf = pdf_dir / (fs::path(run.name).stem().string() + ".pdf");
        ASSERT_TRUE(fs::exists(pdf));
        const Image fortnight = render_page(pdf, 2, pages / "fortnight");
        ASSERT_GT(fortnight.width, 0);
        const Box skip = title_box(run.template_file, fortnight.width, fortnight.height);
        for (std::size_t k = 0; k < run.empty_copies; ++k) {
            const std::size_t page = run.first_copy + k + 1;
            const Image copy = render_page(pdf, page, pages / "copy");
            ASSERT_EQ(copy.width, fortnight.width) << "page " << page;
            ASSERT_EQ(copy.height, fortnight.height) << "page " << page;
            EXPECT_LE(differing_share(fortnight, copy, skip), DIFFERING_SHARE)
                << "page " << page << " (copy " << k + 1 << ")";
        }
        // The comparison sees the overlays of the first fortnight with work.
        const Image busy = render_page(pdf, run.first_copy + run.empty_copies + 1, pages / "busy");
        ASSERT_EQ(busy.width, fortnight.width);
        ASSERT_EQ(busy.height, fortnight.height);
        EXPECT_GT(differing_share(fortnight, busy, skip), DIFFERING_SHARE);
    }
}

}  // namespace
}  // namespace quinzenas::test
