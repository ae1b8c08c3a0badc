// A whole run with the S-curve slide on the example: the deck is clean, LibreOffice draws the
// chart's lines, and a reader that is not ours (openpyxl) finds the chart's numbers in its
// embedded workbook.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "check/package_check.hpp"
#include "e2e/harness.hpp"
#include "package/package.hpp"
#include "package/xml.hpp"
#include "presentation/presentation.hpp"
#include "support/ppm.hpp"
#include "support/zip_edit.hpp"

namespace quinzenas::test {
namespace {

namespace fs = std::filesystem;
using namespace quinzenas::package;

constexpr const char* NS_C = "http://schemas.openxmlformats.org/drawingml/2006/chart";

// The example's colours with the S-curve slide turned on.
std::string colours_with_curve() {
    return replace_once(read_file(example_file("cores.json")), "{\n",
                        "{\n  \"curva_s\": {\"titulo\": \"Curva S - avanco fisico\", \"pesos\": "
                        "{\"geotecnia\": 1, \"infraestrutura\": 2, \"superestrutura\": 3}},\n");
}

void write_file(const fs::path& p, const std::string& content) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << content;
}

// The numbers of "Total de slides: N  |  Quinzenas: P".
std::pair<std::size_t, std::size_t> counts_in(const std::string& out) {
    std::smatch m;
    EXPECT_TRUE(
        std::regex_search(out, m, std::regex("Total de slides: (\\d+)  \\|  Quinzenas: (\\d+)")));
    return m.empty() ? std::pair<std::size_t, std::size_t>{0, 0}
                     : std::pair<std::size_t, std::size_t>{std::stoul(m[1]), std::stoul(m[2])};
}

std::string cached_text(xmlNode* ref) {
    xmlNode* cache = first_child(ref, NS_C, "strCache");
    return text_of(first_child(first_child(cache, NS_C, "pt"), NS_C, "v"));
}

std::vector<std::string> cache_points(xmlNode* cache, std::size_t count) {
    std::vector<std::string> out(count);
    for (xmlNode* pt : children(cache, NS_C, "pt")) {
        out.at(std::stoul(attr(pt, "idx").value())) = text_of(first_child(pt, NS_C, "v"));
    }
    return out;
}

// The chart as its caches hold it: a line of the headings, then one per category, "02|16.67" (its
// text, then each series' value, empty for a gap).
std::vector<std::string> chart_table(const std::string& chart_xml) {
    const XmlDoc doc = parse_xml(chart_xml, "chart");
    xmlNode* line = find_descendant(root(doc.get()), NS_C, "lineChart");
    std::string heading = "Quinzena";
    std::vector<std::string> rows;
    for (xmlNode* ser : children(line, NS_C, "ser")) {
        heading += "|" + cached_text(first_child(first_child(ser, NS_C, "tx"), NS_C, "strRef"));
        xmlNode* cat = first_child(first_child(first_child(ser, NS_C, "cat"), NS_C, "strRef"), NS_C,
                                   "strCache");
        const std::size_t count =
            std::stoul(attr(first_child(cat, NS_C, "ptCount"), "val").value());
        const std::vector<std::string> names = cache_points(cat, count);
        xmlNode* num = first_child(first_child(first_child(ser, NS_C, "val"), NS_C, "numRef"), NS_C,
                                   "numCache");
        const std::vector<std::string> values = cache_points(num, count);
        if (rows.empty()) rows = names;
        for (std::size_t i = 0; i < count; ++i) {
            // Numbers as Python prints a float: 50 is 50.0.
            std::string v = values[i];
            if (!v.empty() && v.find('.') == std::string::npos) v += ".0";
            rows[i] += "|" + v;
        }
    }
    rows.insert(rows.begin(), heading);
    return rows;
}

// The embedded workbook's sheet as openpyxl reads it, in the same form.
std::vector<std::string> openpyxl_table(const fs::path& xlsx, const fs::path& out) {
    const std::string script =
        "import sys, openpyxl\n"
        "ws = openpyxl.load_workbook(sys.argv[1])['Planilha1']\n"
        "for row in ws.iter_rows(values_only=True):\n"
        "    print('|'.join('' if v is None else str(float(v)) if isinstance(v, (int, float)) "
        "else v for v in row))\n";
    write_file(out.parent_path() / "ler.py", script);
    const std::string cmd = "/usr/bin/python3 '" + (out.parent_path() / "ler.py").string() + "' '" +
                            xlsx.string() + "' > '" + out.string() + "'";
    if (std::system(cmd.c_str()) != 0) return {"openpyxl failed: " + cmd};
    std::vector<std::string> lines;
    std::istringstream in(read_file(out));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// The columns of a page that hold a pixel within `tolerance` of `rgb` on every channel.
std::size_t columns_near(const Image& page, unsigned rgb, int tolerance) {
    const int want[3] = {static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xFF),
                         static_cast<int>(rgb & 0xFF)};
    std::size_t n = 0;
    for (int x = 0; x < page.width; ++x) {
        bool found = false;
        for (int y = 0; y < page.height && !found; ++y) {
            const std::size_t at = (static_cast<std::size_t>(y) * page.width + x) * 3;
            bool close = true;
            for (std::size_t c = 0; c < 3; ++c) {
                close = close && std::abs(static_cast<unsigned char>(page.rgb[at + c]) - want[c]) <=
                                     tolerance;
            }
            found = close;
        }
        n += found;
    }
    return n;
}

TEST(CurveRun, TheChartSlideIsCleanDrawnAndEditableAsData) {
    Workdir w;
    w.write("cores.json", colours_with_curve());
    w.copy_in(example_file("planejamento.xlsx"), "planejamento.xlsx");
    w.copy_in(example_file("modelo.pptx"), "modelo.pptx");
    const RunResult r = run_program(w);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const auto [slides, periods] = counts_in(r.out);
    // Cover, the fortnight slides, the curve, the closing slide.
    ASSERT_EQ(slides, periods + 3);
    const fs::path deck = w.path("modelo_ATUALIZADO.pptx");
    expect_clean_package(deck.string());

    // The chart of the next-to-last slide and its workbook.
    presentation::Presentation prs = presentation::open_presentation(deck.string());
    const presentation::Slide slide = presentation::slide_at(prs, slides - 2);
    const auto chart = prs.pkg->find_relationship(
        slide.part, "http://schemas.openxmlformats.org/officeDocument/2006/relationships/chart");
    ASSERT_TRUE(chart);
    const auto workbook = prs.pkg->find_relationship(
        chart->target_part,
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships/package");
    ASSERT_TRUE(workbook);
    const std::vector<std::string> cached = chart_table(entry_text(deck, chart->target_part.str()));
    ASSERT_EQ(cached.size(), periods + 1);
    EXPECT_EQ(cached[0], "Quinzena|Previsto");
    EXPECT_EQ(cached[1].substr(0, 3), "02|");
    EXPECT_EQ(cached.back().substr(cached.back().size() - 6), "|100.0");

    const fs::path top = w.dir.parent_path();
    const fs::path xlsx = top / "planilha.xlsx";
    write_file(xlsx, entry_text(deck, workbook->target_part.str()));
    if (std::system("/usr/bin/python3 -c 'import openpyxl' >/dev/null 2>&1") == 0) {
        EXPECT_EQ(openpyxl_table(xlsx, top / "openpyxl.txt"), cached);
    } else {
        ADD_FAILURE() << "openpyxl is not installed (apt-get install python3-openpyxl)";
    }

    if (std::system("command -v soffice >/dev/null 2>&1") != 0 ||
        std::system("command -v pdftoppm >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "LibreOffice (soffice) or pdftoppm is not installed";
    }
    const std::string convert = "cd '" + top.string() + "' && HOME=. soffice --headless " +
                                "-env:UserInstallation=file://" + (top / "lo").string() +
                                " --convert-to pdf --outdir '" + top.string() + "' '" +
                                deck.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(convert.c_str()), 0);
    const std::string page = std::to_string(slides - 1);
    const std::string render = "pdftoppm -r 60 -singlefile -f " + page + " -l " + page + " '" +
                               (top / "modelo_ATUALIZADO.pdf").string() + "' '" +
                               (top / "curva").string() + "'";
    ASSERT_EQ(std::system(render.c_str()), 0);
    const Image curve = read_ppm(top / "curva.ppm");
    // The planned line, in the "concluido" colour of geotechnics (C9862B), runs across the page:
    // from the first fortnight to the last, most columns of pixels cross it.
    EXPECT_GT(columns_near(curve, 0xC9862B, 40) * 10, static_cast<std::size_t>(curve.width) * 6);
}

}  // namespace
}  // namespace quinzenas::test
