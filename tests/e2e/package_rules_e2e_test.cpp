// Whole runs on templates that spell part names the ways the packaging rules allow: names that
// differ from the references to them in letter case or percent-encoding, relationships parts
// left over from removed slides, references that climb above the package root, and a template
// that holds one part twice under two spellings.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "check/package_check.hpp"
#include "e2e/harness.hpp"
#include "package/package.hpp"
#include "package/vocabulary.hpp"
#include "presentation/presentation.hpp"
#include "support/files.hpp"
#include "support/fixtures.hpp"
#include "support/zip_edit.hpp"

namespace quinzenas::test {

using namespace quinzenas::package;
using namespace quinzenas::presentation;

namespace {

namespace fs = std::filesystem;

const std::string R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
constexpr const char* TYPES = "[Content_Types].xml";
constexpr const char* PRESENTATION_RELS = "ppt/_rels/presentation.xml.rels";

std::string relationship(const std::string& id, const std::string& type,
                         const std::string& target) {
    return "<Relationship Id=\"" + id + "\" Type=\"" + R + type + "\" Target=\"" + target + "\"/>";
}

// The parts a saved deck's slides relate, by relationship kind ("image", "slideLayout", ...).
std::multiset<std::string> related_kinds(Presentation& prs, const Slide& slide) {
    std::multiset<std::string> kinds;
    for (const Relationship& r : prs.pkg->relationships(slide.part).all()) {
        kinds.insert(std::string(type_kind(r.type)));
    }
    return kinds;
}

struct Case {
    const char* name;
    fs::path source;
    std::function<EntryEdits(const fs::path& source)> edits;
    // What the package checker may still say of the output (of the template itself, as it was).
    std::vector<std::string> known_problems = {};
};

TEST(PackageRulesRun, TemplatesThatSpellPartNamesOtherwiseGiveValidDecks) {
    const fs::path example = example_file("modelo.pptx");
    const Case cases[] = {
        // The closing slide stored as Slide4.xml: no copy may take its name or its relationships.
        {"closing slide named with a capital", example,
         [](const fs::path& src) {
             return EntryEdits{
                 {"ppt/slides/slide3.xml", std::nullopt},
                 {"ppt/slides/_rels/slide3.xml.rels", std::nullopt},
                 {"ppt/slides/Slide4.xml", entry_text(src, "ppt/slides/slide3.xml")},
                 {"ppt/slides/_rels/Slide4.xml.rels",
                  entry_text(src, "ppt/slides/_rels/slide3.xml.rels")},
                 {PRESENTATION_RELS, replace_once(entry_text(src, PRESENTATION_RELS),
                                                  "slides/slide3.xml", "slides/Slide4.xml")},
                 {TYPES, replace_once(entry_text(src, TYPES), "/ppt/slides/slide3.xml",
                                      "/ppt/slides/Slide4.xml")}};
         }},
        // An override that spells the chart's name in other letters still types its copies.
        {"content type override in other letters", fixture("real/grafico.pptx"),
         [](const fs::path& src) {
             return EntryEdits{
                 {TYPES, replace_once(entry_text(src, TYPES), "/ppt/charts/chart1.xml",
                                      "/ppt/charts/Chart1.xml")}};
         }},
        // A relationships part left over from a removed slide 4 is no new slide's.
        {"relationships part left over",
         example,
         [](const fs::path& src) {
             return EntryEdits{{"ppt/slides/_rels/slide4.xml.rels",
                                entry_text(src, "ppt/slides/_rels/slide3.xml.rels")}};
         },
         {"ppt/slides/_rels/slide4.xml.rels: relacoes de uma parte inexistente "
          "ppt/slides/slide4.xml"}},
        // The package's own relationships reach custom XML from above the root, as LibreOffice
        // writes them: a ".." at the root stays at the root.
        {"package relationship that climbs above the root", example,
         [](const fs::path& src) {
             return EntryEdits{
                 {"_rels/.rels",
                  replace_once(entry_text(src, "_rels/.rels"), "</Relationships>",
                               relationship("rId90", "customXml", "../customXml/item1.xml") +
                                   "</Relationships>")},
                 {"customXml/item1.xml", "<dados xmlns=\"urn:exemplo\"/>"}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Workdir w;
        put_example(w);
        fs::remove(w.path("modelo.pptx"));
        write_edited_copy(c.source, w.path("modelo.pptx"), c.edits(c.source));
        const RunResult r = run_program(w);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        const std::string out = w.path("modelo_ATUALIZADO.pptx").string();
        EXPECT_EQ(check_package(out), c.known_problems);

        // Every fortnight slide has one layout and the pictures of the template's; the closing
        // slide relates what it related in the template.
        Presentation source = open_presentation(w.path("modelo.pptx").string());
        const std::size_t pictures = related_kinds(source, slide_at(source, 1)).count("image");
        Presentation prs = open_presentation(out);
        const std::size_t slides = slide_id_entries(prs).size();
        ASSERT_GE(slides, 4u);
        for (std::size_t i = 1; i + 1 < slides; ++i) {
            const std::multiset<std::string> kinds = related_kinds(prs, slide_at(prs, i));
            EXPECT_EQ(kinds.count("slideLayout"), 1u) << i;
            EXPECT_EQ(kinds.count("image"), pictures) << i;
        }
        EXPECT_EQ(related_kinds(prs, slide_at(prs, slides - 1)),
                  related_kinds(source, slide_at(source, 2)));
    }
}

// Two entries that hold one part under two spellings make no valid package: the run stops
// naming both, and writes nothing.
TEST(PackageRulesRun, TwoSpellingsOfOnePartStopTheRun) {
    Workdir w;
    put_example(w);
    const fs::path example = example_file("modelo.pptx");
    fs::remove(w.path("modelo.pptx"));
    write_edited_copy(example, w.path("modelo.pptx"),
                      {{"ppt/media/IMAGE1.png", entry_text(example, "ppt/media/image1.png")}});
    const RunResult r = run_program(w);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("as partes 'ppt/media/image1.png' e 'ppt/media/IMAGE1.png' tem o mesmo "
                         "nome"),
              std::string::npos)
        << r.out << r.err;
    EXPECT_FALSE(fs::exists(w.path("modelo_ATUALIZADO.pptx")));
}

}  // namespace
}  // namespace quinzenas::test
