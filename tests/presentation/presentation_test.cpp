/*
 * Checks how a presentation is opened, edited and saved through the package layer. It covers
 * finishing a slide, numbering new slides, copying unchanged entries as they were, regrouping
 * sections after slides move, resolving targets spelled differently from the archive, and writing
 * out a finished slide's relationships. Most tests build an edited copy of a fixture deck with
 * write_edited_copy, act on it, then save and reopen the result to check what was written.
 * SHARE_ALL makes slide copies point at the same related parts instead of duplicating them.
 */
#include "presentation/presentation.hpp"

#include <gtest/gtest.h>
#include <zip.h>

#include "package/package.hpp"
#include "package/vocabulary.hpp"
#include "presentation/sections.hpp"
#include "presentation/shape_tree.hpp"
#include "presentation/slide_copy.hpp"
#include "support/files.hpp"
#include "support/fixtures.hpp"
#include "support/zip_edit.hpp"

namespace quinzenas::presentation {
namespace {

using namespace package;

namespace fs = std::filesystem;

// A copy that shares every part its source relates.
const CopyPolicy SHARE_ALL = [](const Related&) { return Carry::share; };

// Finishing a slide writes it out with the shapes the callback appends. They are placed before the
// extLst that stays the last child of the shape tree.
TEST(Presentation, FinishedSlideGetsItsShapesBeforeATrailingExtensionList) {
    test::TempDir tmp;
    Presentation prs = open_presentation(test::fixture("modelo_rico.pptx").string());
    const Slide slide = slide_at(prs, 1);
    const std::size_t own = shapes(shape_tree(slide)).size();
    finish_slide(prs, slide, [](std::string& out) {
        // The appended shape declares the p namespace itself, because the callback writes raw text
        // into the output string rather than nodes.
        out += "<p:sp xmlns:p=\"" + std::string(NS_P) +
               "\"><p:nvSpPr><p:cNvPr id=\"9001\" name=\"Nova 9001\"/><p:cNvSpPr/><p:nvPr/>"
               "</p:nvSpPr><p:spPr/></p:sp>";
    });
    // Editing a finished slide's part throws, so every change to a slide must come before
    // finish_slide.
    EXPECT_THROW(prs.pkg->edit_part(slide.part), std::logic_error);
    const fs::path out = tmp.dir / "saida.pptx";
    save_presentation(prs, out.string());

    Presentation back = open_presentation(out.string());
    std::vector<xmlNode*> kids = element_children(shape_tree(slide_at(back, 1)));
    ASSERT_GE(kids.size(), 2u);
    EXPECT_TRUE(is(kids.back(), NS_P, "extLst"));
    // The new shape sits second to last, right before extLst, and the tree holds one shape more
    // than before.
    EXPECT_EQ(shape_name(kids[kids.size() - 2]), "Nova 9001");
    EXPECT_EQ(shapes(shape_tree(slide_at(back, 1))).size(), own + 1);
}

// New slide ids go one past the largest id in use. When the largest is already the top 32-bit
// signed value, the lowest unused ids are taken instead: here 257 and 259, around the 256 and 258
// in use.
TEST(Presentation, NewSlideIdsFollowTheLargestOrFillFromTheBottom) {
    test::TempDir tmp;
    const std::string xml =
        test::entry_text(test::fixture("modelo_rico.pptx"), "ppt/presentation.xml");
    struct Case {
        const char* ids[3];
        const char* expected[2];
    } cases[] = {
        {{"256", "300", "257"}, {"301", "302"}},
        {{"256", "2147483647", "258"}, {"257", "259"}},
    };
    for (const Case& c : cases) {
        std::string edited = xml;
        // Each id written gets an "x" mark, so a later search for an original id cannot match an
        // id written by an earlier replacement.
        edited = test::replace_once(edited, "id=\"256\"", std::string("id=\"x") + c.ids[0] + "\"");
        edited = test::replace_once(edited, "id=\"257\"", std::string("id=\"x") + c.ids[1] + "\"");
        edited = test::replace_once(edited, "id=\"258\"", std::string("id=\"x") + c.ids[2] + "\"");
        // Every mark is then erased; it sits four characters after the start of id=".
        for (size_t at; (at = edited.find("id=\"x")) != std::string::npos;) edited.erase(at + 4, 1);
        const fs::path deck = tmp.dir / "ids.pptx";
        test::write_edited_copy(test::fixture("modelo_rico.pptx"), deck,
                                {{"ppt/presentation.xml", edited}});
        Presentation prs = open_presentation(deck.string());
        // Two slides are added on the second slide's layout, so their ids follow the three set
        // above at entries 3 and 4.
        add_slide(prs, slide_layout(prs, slide_at(prs, 1)));
        add_slide(prs, slide_layout(prs, slide_at(prs, 1)));
        std::vector<xmlNode*> entries = slide_id_entries(prs);
        ASSERT_EQ(entries.size(), 5u);
        EXPECT_EQ(attr(entries[3], "id"), c.expected[0]);
        EXPECT_EQ(attr(entries[4], "id"), c.expected[1]);
    }
}

// Entries the edit leaves alone are copied still compressed, so both their compressed size and
// their content match. Only presentation.xml, whose slide list changed, is skipped.
TEST(Presentation, SavedCopyKeepsUnchangedPartsByteForByte) {
    test::TempDir tmp;
    const fs::path out = tmp.dir / "copia.pptx";
    Presentation prs = open_presentation(test::example_file("modelo.pptx").string());
    move_slide_to_end(prs, 0);
    save_presentation(prs, out.string());
    ZipReader a = open_zip(test::example_file("modelo.pptx").string());
    ZipReader b = open_zip(out.string());
    ASSERT_EQ(entry_names(a), entry_names(b));
    for (const std::string& name : entry_names(a)) {
        if (name == "ppt/presentation.xml") continue;
        zip_stat_t sa, sb;
        zip_stat(a.zip.get(), name.c_str(), 0, &sa);
        zip_stat(b.zip.get(), name.c_str(), 0, &sb);
        EXPECT_EQ(sa.comp_size, sb.comp_size) << name;  // copied, not compressed again
        EXPECT_EQ(read_entry(a, name), read_entry(b, name)) << name;
    }
    const Presentation saved = open_presentation(out.string());
    std::vector<xmlNode*> moved = slide_id_entries(saved);
    // The first slide's id, 256, is now the last entry of the list.
    EXPECT_EQ(attr(moved.back(), "id"), "256");
}

// Sections follow the slides after copies are appended (ids 261 and on) and the closing slide
// (258) moves to the end: a slide that began its section begins it again, every other slide joins
// the section begun last, an empty section stays after the one it followed. The template's
// slides are 256 to 260. Sections are written "name:id,id|name:|...".
TEST(Presentation, SectionsFollowTheSlides) {
    // Sections live in this extension namespace, inside an ext element of the presentation's
    // extLst.
    constexpr const char* P14 = "http://schemas.microsoft.com/office/powerpoint/2010/main";
    struct Case {
        const char* name;
        const char* sections;
        int copies;
        const char* expected;
    } cases[] = {
        {"ClosingSlideLeavesTheSectionOfTheFortnightSlide", "A:256|B:257,258|C:259,260", 2,
         "A:256|B:257|C:259,260,261,262,258"},
        {"EmptySectionStaysAfterTheOneItFollowed",
         "Capa:256|Quinzenas:257|Vazia:|Encerramento:258|Anexos:259,260", 1,
         "Capa:256|Quinzenas:257|Vazia:|Anexos:259,260,261|Encerramento:258"},
        {"TwoEmptySectionsInARow", "A:256|V1:|V2:|B:257,258|C:259,260", 1,
         "A:256|V1:|V2:|B:257|C:259,260,261,258"},
        {"LeadingAndTrailingEmptySections", "Antes:|A:256,257,258,259,260|Depois:", 1,
         "Antes:|A:256,257,259,260,261,258|Depois:"},
        {"ClosingSlideTakesItsSectionAlong", "A:256|B:257|C:258,259,260", 0,
         "A:256|B:257,259,260|C:258"},
    };
    test::TempDir tmp;
    const fs::path source = test::fixture("modelo_secoes.pptx");
    const std::string xml = test::entry_text(source, "ppt/presentation.xml");
    const size_t from = xml.find("<p14:section ");
    const size_t to = xml.find("</p14:sectionLst>");
    ASSERT_NE(from, std::string::npos);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string list;
        std::string wanted = c.sections;
        // Builds the section list from the case text by splitting segments at "|", the name before
        // ":" and the ids after it at ",". The loop runs while start is at most the length, so the
        // segment after the last bar is kept too. Each section's id is "{n}", from its position.
        for (size_t start = 0, n = 0; start <= wanted.size(); ++n) {
            size_t bar = std::min(wanted.find('|', start), wanted.size());
            const std::string one = wanted.substr(start, bar - start);
            const size_t colon = one.find(':');
            list += "<p14:section name=\"" + one.substr(0, colon) + "\" id=\"{" +
                    std::to_string(n) + "}\"><p14:sldIdLst>";
            std::string ids = one.substr(colon + 1);
            for (size_t i = 0; i < ids.size();) {
                size_t comma = std::min(ids.find(',', i), ids.size());
                list += "<p14:sldId id=\"" + ids.substr(i, comma - i) + "\"/>";
                i = comma + 1;
            }
            list += "</p14:sldIdLst></p14:section>";
            start = bar + 1;
        }
        const fs::path deck = tmp.dir / "secoes.pptx";
        // Everything from the first section up to the closing sectionLst tag is replaced, so the
        // fixture's own sections go and the tags around them stay.
        test::write_edited_copy(
            source, deck, {{"ppt/presentation.xml", xml.substr(0, from) + list + xml.substr(to)}});
        Presentation prs = open_presentation(deck.string());
        // The copies take the second slide's layout and get ids 261 and on. The third slide, 258,
        // then moves to the end before the sections are regrouped.
        for (int i = 0; i < c.copies; ++i) add_slide(prs, slide_layout(prs, slide_at(prs, 1)));
        move_slide_to_end(prs, 2);
        regroup_sections(prs);

        std::string got;
        // The result is read from the part held in memory, with sectionLst taken from the first
        // ext of extLst.
        xmlNode* top = root(prs.pkg->edit_part(prs.part));
        xmlNode* lst = first_child(first_child(first_child(top, NS_P, "extLst"), NS_P, "ext"), P14,
                                   "sectionLst");
        for (xmlNode* section : children(lst, P14, "section")) {
            got += (got.empty() ? "" : "|") + attr(section, "name").value_or("") + ":";
            std::string ids;
            for (xmlNode* e : children(first_child(section, P14, "sldIdLst"), P14, "sldId")) {
                ids += (ids.empty() ? "" : ",") + attr(e, "id").value_or("");
            }
            got += ids;
        }
        // In the first case, copies 261 and 262 join C, the section begun last. 258 did not begin
        // B, so it leaves B and follows them into C.
        EXPECT_EQ(got, c.expected);
    }
}

// Relationship targets find their parts as in a workbook: without regard to case, and as URIs
// whose percent-encoded characters the archive may hold decoded. A copy of the slide names the
// same picture by a target that is a URI again.
TEST(Presentation, TargetsFindPartsWrittenInOtherCaseOrDecoded) {
    // The deck is edited in three ways. The presentation names slide 2 in other letter case, slide
    // 2 names its picture by an escaped target, and the picture's entry is renamed to the decoded
    // "imagem 1.png".
    test::TempDir tmp;
    const fs::path source = test::example_file("modelo.pptx");
    const fs::path deck = tmp.dir / "nomes.pptx";
    test::write_edited_copy(
        source, deck,
        {{"ppt/_rels/presentation.xml.rels",
          test::replace_once(test::entry_text(source, "ppt/_rels/presentation.xml.rels"),
                             "Target=\"slides/slide2.xml\"", "Target=\"Slides/SLIDE2.xml\"")},
         {"ppt/slides/_rels/slide2.xml.rels",
          test::replace_once(test::entry_text(source, "ppt/slides/_rels/slide2.xml.rels"),
                             "../media/image1.png", "../media/imagem%201.png")},
         {"ppt/media/image1.png", std::nullopt},
         {"ppt/media/imagem 1.png", test::entry_text(source, "ppt/media/image1.png")}});

    Presentation prs = open_presentation(deck.string());
    const Slide slide = slide_at(prs, 1);
    // The slide's part takes the spelling of the archive entry, not that of the target.
    EXPECT_EQ(slide.part.str(), "ppt/slides/slide2.xml");
    // The copy shares its related parts, so its picture relationship must name the same entry and
    // write it back as an escaped URI.
    const Slide copy = copy_slide(prs, slide, SHARE_ALL);
    const fs::path out = tmp.dir / "saida.pptx";
    save_presentation(prs, out.string());

    Presentation back = open_presentation(out.string());
    std::vector<std::string> pictures;
    for (const Relationship& r : back.pkg->relationships(copy.part).all()) {
        if (r.type.ends_with("/image")) pictures.push_back(r.target + " -> " + r.target_part.str());
    }
    EXPECT_EQ(pictures,
              (std::vector<std::string>{"../media/imagem%201.png -> ppt/media/imagem 1.png",
                                        "../media/image2.png -> ppt/media/image2.png"}));
}

// A finished slide's relationships are written out with it and let go: they can no longer be
// read or changed, and the saved deck has them.
TEST(Presentation, FinishedSlideTakesItsRelationshipsAlong) {
    // The copy's relationships are listed before finishing, as type and target part, to compare
    // with what the saved deck holds.
    test::TempDir tmp;
    Presentation prs = open_presentation(test::example_file("modelo.pptx").string());
    const Slide copy = copy_slide(prs, slide_at(prs, 1), SHARE_ALL);
    std::vector<std::string> expected;
    for (const Relationship& r : prs.pkg->relationships(copy.part).all()) {
        expected.push_back(r.type + " " + r.target_part.str());
    }
    ASSERT_FALSE(expected.empty());
    finish_slide(prs, copy, [](std::string&) {});
    // Once the slide is finished, reading or adding its relationships throws logic_error, just as
    // editing its part does.
    EXPECT_THROW(prs.pkg->relationships(copy.part), std::logic_error);
    EXPECT_THROW(prs.pkg->add_relationship(copy.part, uri(RelationshipKind::slide),
                                           PartName("ppt/slides/slide1.xml")),
                 std::logic_error);
    const fs::path out = tmp.dir / "saida.pptx";
    save_presentation(prs, out.string());

    // The copy's part is looked up by its name in the reopened deck, so that name must survive the
    // save.
    Presentation back = open_presentation(out.string());
    std::vector<std::string> saved;
    for (const Relationship& r : back.pkg->relationships(copy.part).all()) {
        saved.push_back(r.type + " " + r.target_part.str());
    }
    EXPECT_EQ(saved, expected);
}

}  // namespace
}  // namespace quinzenas::presentation
