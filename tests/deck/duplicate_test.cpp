/*
 * Checks duplicate_slide, which appends a copy of a template slide to an open presentation, either
 * from the slide's own tree or from a SlideSource made by keep_as_source. The tests open fixture
 * decks, make copies, then compare markup, relationships, part names, slide ids and content types.
 * They also check that parts reached through a copy's relationships are copied once per copy,
 * while media stays shared. rel_refs and markup_of read back what a copy references and writes,
 * and only_of_type and bytes_of look up related parts. One test writes an edited deck to a
 * temporary file, copies from it, saves and reopens it.
 */
#include "deck/duplicate.hpp"

#include <gtest/gtest.h>
#include <libxml/tree.h>
#include <unistd.h>

#include "deck/title_legend.hpp"
#include "package/package.hpp"
#include "package/vocabulary.hpp"
#include "presentation/shape_tree.hpp"
#include "presentation/text_runs.hpp"
#include "support/files.hpp"
#include "support/fixtures.hpp"
#include "support/zip_edit.hpp"

namespace quinzenas::deck {
namespace {

using namespace quinzenas::package;
using namespace quinzenas::presentation;
namespace fs = std::filesystem;

// Every relationships-namespace attribute in the subtree, as "local=value".
void rel_refs(xmlNode* n, std::vector<std::string>& out) {
    // Siblings are walked in a loop and children by recursion, so references come out in document
    // order. Lists from two trees can then be paired by position.
    for (; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        for (xmlAttr* a = n->properties; a; a = a->next) {
            // Only attributes in the relationships namespace are kept. attr then re-reads the
            // value by local name and that namespace.
            if (a->ns && xmlStrEqual(a->ns->href, BAD_CAST NS_R)) {
                out.push_back(std::string(reinterpret_cast<const char*>(a->name)) + "=" +
                              *attr(n, reinterpret_cast<const char*>(a->name), NS_R));
            }
        }
        rel_refs(n->children, out);
    }
}

// A slide's markup as it is written: with what is kept apart written where it stands.
std::string markup_of(const Slide& s) {
    // Without a kept-apart part, the slide's own document is its whole markup.
    std::string text = serialize(s.doc);
    if (!s.kept) return text;
    std::string out;
    // append_expanded writes the kept-apart markup back into the serialized text. expanded_size
    // must predict the resulting length exactly, and that is checked alongside.
    append_expanded(out, text, *s.kept);
    EXPECT_EQ(out.size(), expanded_size(text, *s.kept));
    return out;
}

// Copies made from the fortnight slide kept apart, once its own tree is gone, are the copies made
// from its tree: the same markup, the same relationships, each with its own title; and each holds
// in its tree only the title's shape and what leads to it. Templates with comments, tags, a
// creation id and SmartArt exercise what a copy leaves out and edits.
TEST(DuplicateSlide, CopyFromTheKeptSlideIsTheCopyFromTheTree) {
    // These decks carry comments, tags, a creation id, SmartArt and an OLE object, which a copy
    // must leave out or edit.
    for (const char* deck : {"modelo_rico.pptx", "modelo_comentarios_marcas.pptx",
                             "real/smartart.pptx", "real/comentarios_ole.pptx"}) {
        SCOPED_TRACE(deck);
        // Two separate opens of the same file, so copies made from the tree and from the kept
        // source grow two identical packages side by side.
        Presentation by_tree = open_presentation(test::fixture(deck).string());
        Presentation kept = open_presentation(test::fixture(deck).string());
        // Only the title shape stays in the kept source's own tree; everything else is kept apart.
        SlideSource source = keep_as_source(slide_at(kept, 1), {TITLE_SHAPE_NAME});
        // Three rounds check that repeated copies stay in step: part names, markup and
        // relationships must match on every round.
        for (int i = 0; i < 3; ++i) {
            const Slide a = duplicate_slide(by_tree, 1);
            const Slide b = duplicate_slide(kept, source);
            // Both routes must name the new part alike, so they number new slides the same way.
            EXPECT_EQ(b.part, a.part);
            for (const Slide* s : {&a, &b}) {
                const std::optional<Shape> title = shape_named(*s, TITLE_SHAPE_NAME);
                // Each copy gets a distinct title in the last run of its first paragraph. A deck
                // whose slide has no title shape is left as it is.
                if (title) set_text(runs(*title, 0).back(), "Quinzena " + std::to_string(i));
            }
            ASSERT_TRUE(b.kept);
            // Once expanded, the kept copy's markup equals the tree copy's byte for byte.
            EXPECT_EQ(markup_of(b), serialize(a.doc));
            // The kept copy's own tree is less than half the full copy's size, so most of the
            // markup really stays apart.
            EXPECT_LT(serialize(b.doc).size() * 2, serialize(a.doc).size());
            // The kept copy's tree holds the title shape alone, or no shape when the deck has no
            // title.
            EXPECT_EQ(shapes(b).size(), shape_named(b, TITLE_SHAPE_NAME) ? 1u : 0u);
            std::vector<std::string> rels_a, rels_b;
            // Relationships are compared as "id type target" strings in stored order, so the ids
            // must match as well as the targets.
            for (const Relationship& r : by_tree.pkg->relationships(a.part).all()) {
                rels_a.push_back(r.id + " " + r.type + " " + r.target);
            }
            for (const Relationship& r : kept.pkg->relationships(b.part).all()) {
                rels_b.push_back(r.id + " " + r.type + " " + r.target);
            }
            EXPECT_EQ(rels_b, rels_a);
        }
    }
}

TEST(DuplicateSlide, CopyHasItsOwnRelationshipsToTheSameParts) {
    Presentation prs = open_presentation(test::fixture("modelo_rico.pptx").string());
    const Slide source = slide_at(prs, 1);
    const std::string before = serialize(source.doc);
    // modelo_rico has three slides, so the copy becomes the fourth, at index 3.
    const Slide copy = duplicate_slide(prs, 1);

    // Appended last, on the source's layout, with no notes of its own.
    ASSERT_EQ(slide_id_entries(prs).size(), 4u);
    EXPECT_EQ(slide_at(prs, 3).part, copy.part);
    EXPECT_EQ(slide_layout(prs, copy), slide_layout(prs, source));
    int layouts = 0;
    for (const Relationship& r : prs.pkg->relationships(copy.part).all()) {
        // The bool adds as 0 or 1, so this counts layout relationships. Exactly one is allowed,
        // and none may point at a notes slide.
        layouts += r.type == uri(RelationshipKind::slide_layout);
        EXPECT_NE(r.type, uri(RelationshipKind::notes_slide));
    }
    EXPECT_EQ(layouts, 1);

    // Same shapes, same names and ids; the trailing extension list is not a shape.
    std::vector<xmlNode*> src_shapes = shapes(shape_tree(source));
    std::vector<xmlNode*> copy_shapes = shapes(shape_tree(copy));
    ASSERT_EQ(copy_shapes.size(), src_shapes.size());
    for (std::size_t i = 0; i < src_shapes.size(); ++i) {
        EXPECT_EQ(shape_name(copy_shapes[i]), shape_name(src_shapes[i]));
    }
    // The copy's tree has no extension list.
    EXPECT_EQ(first_child(shape_tree(copy), NS_P, "extLst"), nullptr);

    // Every reference of the copy resolves in its own relationships to what the source's did.
    std::vector<std::string> src_refs, copy_refs;
    rel_refs(shape_tree(source)->children, src_refs);
    rel_refs(shape_tree(copy)->children, copy_refs);
    ASSERT_EQ(copy_refs.size(), src_refs.size());
    // Requiring at least four references keeps the positional comparison from passing on empty
    // lists.
    ASSERT_GE(copy_refs.size(), 4u);  // two pictures, the grouped picture, the hyperlinks
    for (std::size_t i = 0; i < src_refs.size(); ++i) {
        // Each entry reads "local=value", so the text after the first '=' is the relationship id.
        const std::string src_id = src_refs[i].substr(src_refs[i].find('=') + 1);
        const std::string copy_id = copy_refs[i].substr(copy_refs[i].find('=') + 1);
        const std::optional<Relationship> s = prs.pkg->find_relationship_by_id(source.part, src_id);
        const std::optional<Relationship> c = prs.pkg->find_relationship_by_id(copy.part, copy_id);
        ASSERT_TRUE(s && c) << src_refs[i] << " -> " << copy_refs[i];
        EXPECT_EQ(c->type, s->type);
        EXPECT_EQ(c->external, s->external);
        // External relationships are compared by target text and internal ones by resolved part.
        // The copy's ids may therefore differ from the source's, as long as each reaches the same
        // place.
        EXPECT_EQ(c->external ? c->target : c->target_part.str(),
                  s->external ? s->target : s->target_part.str());
    }
    // Copying must leave the source slide's markup unchanged.
    EXPECT_EQ(serialize(source.doc), before);
}

TEST(DuplicateSlide, CopiesAreNamedAndNumberedAfterTheTemplate) {
    Presentation prs = open_presentation(test::fixture("modelo_rico.pptx").string());
    const Slide a = duplicate_slide(prs, 1);
    const Slide b = duplicate_slide(prs, 1);
    // New parts take the next slide numbers after the template's three, in the order they are
    // made.
    EXPECT_EQ(a.part.str(), "ppt/slides/slide4.xml");
    EXPECT_EQ(b.part.str(), "ppt/slides/slide5.xml");
    std::vector<xmlNode*> entries = slide_id_entries(prs);
    ASSERT_EQ(entries.size(), 5u);
    // The new slide id entries carry consecutive ids, one per copy.
    EXPECT_EQ(attr(entries[3], "id"), "259");
    EXPECT_EQ(attr(entries[4], "id"), "260");
    EXPECT_EQ(prs.pkg->content_type(b.part),
              "application/vnd.openxmlformats-officedocument.presentationml.slide+xml");
}

// Returns the single relationship of the given type from source. A second match fails the test,
// and no match throws with the type and source part in the message.
const Relationship& only_of_type(Package& pkg, const PartName& source, const std::string& type) {
    const Relationship* found = nullptr;
    for (const Relationship& r : pkg.relationships(source).all()) {
        if (r.type == type) {
            EXPECT_EQ(found, nullptr) << source << " " << type;
            found = &r;
        }
    }
    if (!found) throw std::logic_error("sem relacao " + type + " em " + source.str());
    return *found;
}

// Returns the part's raw content as a string, so copied parts can be compared with what was
// written.
std::string bytes_of(Package& pkg, const PartName& part) { return pkg.read_part(part); }

// A part of a kind the program does not know, with a part of its own and a picture, and an
// ActiveX control with its binary: each copy gets its own copies of both trees, with the same
// relationship ids, content types and content, and shares the picture. A relationship to a part
// the package lacks is kept as it is.
TEST(DuplicateSlide, CopiesOwnPartsOfUnknownKindsAndControlsAndShareMedia) {
    // R is the prefix of the standard relationship type URIs. COISA and DETALHE are types the
    // program has no knowledge of.
    const std::string R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    const std::string COISA = "http://example.com/relationships/coisa";
    const std::string DETALHE = "http://example.com/relationships/detalhe";
    const auto rel = [](const std::string& id, const std::string& type, const std::string& to) {
        return "<Relationship Id=\"" + id + "\" Type=\"" + type + "\" Target=\"" + to + "\"/>";
    };
    const auto rels = [](const std::string& body) {
        return "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
               "relationships\">" +
               body + "</Relationships>";
    };
    const fs::path source = test::fixture("modelo_rico.pptx");
    const std::string slide_rels = test::entry_text(source, "ppt/slides/_rels/slide2.xml.rels");
    const std::string slide = test::entry_text(source, "ppt/slides/slide2.xml");
    const std::string types = test::entry_text(source, "[Content_Types].xml");
    // The process id in the name keeps concurrent test runs from writing the same temporary deck.
    const fs::path deck =
        fs::temp_directory_path() / ("quinzenas-dup-" + std::to_string(::getpid()) + ".pptx");
    // Edits the template's second slide, which is index 1 when duplicated. It gains an
    // unknown-kind part with a sub-part and a picture, an ActiveX control with its binary, and a
    // relationship to a part that is never written.
    test::write_edited_copy(
        source, deck,
        {{"ppt/slides/_rels/slide2.xml.rels",
          test::replace_once(slide_rels, "</Relationships>",
                             rel("rId7", COISA, "../coisas/coisa1.xml") +
                                 rel("rId8", R + "control", "../activeX/activeX1.xml") +
                                 rel("rId9", COISA, "../coisas/ausente.xml") + "</Relationships>")},
         {"ppt/slides/slide2.xml",
          test::replace_once(slide, "</p:spTree>",
                             "</p:spTree><p:controls><p:control name=\"Botao\" r:id=\"rId8\" "
                             "imgW=\"10\" imgH=\"10\"/></p:controls>")},
         {"[Content_Types].xml",
          test::replace_once(types, "</Types>",
                             "<Override PartName=\"/ppt/coisas/coisa1.xml\" "
                             "ContentType=\"application/vnd.exemplo.coisa+xml\"/>"
                             "<Override PartName=\"/ppt/activeX/activeX1.xml\" "
                             "ContentType=\"application/vnd.ms-office.activeX+xml\"/>"
                             "<Default Extension=\"bin\" "
                             "ContentType=\"application/vnd.ms-office.activeX\"/></Types>")},
         {"ppt/coisas/coisa1.xml", "<c:coisa xmlns:c=\"urn:exemplo\"/>"},
         {"ppt/coisas/_rels/coisa1.xml.rels", rels(rel("rId1", R + "image", "../media/image1.png") +
                                                   rel("rId2", DETALHE, "sub/detalhe1.xml"))},
         {"ppt/coisas/sub/detalhe1.xml", "<c:detalhe xmlns:c=\"urn:exemplo\"/>"},
         {"ppt/activeX/activeX1.xml", "<ax:ocx xmlns:ax=\"urn:exemplo-ax\"/>"},
         {"ppt/activeX/_rels/activeX1.xml.rels",
          rels(rel("rId1",
                   "http://schemas.microsoft.com/office/2006/relationships/"
                   "activeXControlBinary",
                   "activeX1.bin"))},
         {"ppt/activeX/activeX1.bin", "binario"}});
    Presentation prs = open_presentation(deck.string());
    // Two copies, so each must get parts distinct from the source's and from the other copy's.
    const Slide a = duplicate_slide(prs, 1);
    const Slide b = duplicate_slide(prs, 1);

    // Each set is seeded with the source's part names. When insert(...).second is false, a copy
    // has reused a part already seen.
    std::set<std::string> coisas{"ppt/coisas/coisa1.xml"}, detalhes{"ppt/coisas/sub/detalhe1.xml"},
        controls{"ppt/activeX/activeX1.xml"}, binaries{"ppt/activeX/activeX1.bin"};
    for (const Slide& copy : {a, b}) {
        SCOPED_TRACE(copy.part);
        const Relationship* found = nullptr;
        bool kept_missing = false;
        for (const Relationship& r : prs.pkg->relationships(copy.part).all()) {
            if (r.type != COISA) continue;
            // The relationship to the absent part must survive on the copy as it stood.
            if (r.target_part == PartName("ppt/coisas/ausente.xml")) {
                kept_missing = true;
            } else {
                found = &r;
            }
        }
        EXPECT_TRUE(kept_missing);
        ASSERT_NE(found, nullptr);
        const Relationship& coisa = *found;
        // The copied part takes a new name, but keeps the content type and the exact bytes of the
        // original.
        EXPECT_TRUE(coisas.insert(coisa.target_part.str()).second) << coisa.target_part;
        EXPECT_EQ(prs.pkg->content_type(coisa.target_part), "application/vnd.exemplo.coisa+xml");
        EXPECT_EQ(bytes_of(*prs.pkg, coisa.target_part), "<c:coisa xmlns:c=\"urn:exemplo\"/>");
        const std::optional<Relationship> image =
            prs.pkg->find_relationship_by_id(coisa.target_part, "rId1");
        const std::optional<Relationship> detalhe =
            prs.pkg->find_relationship_by_id(coisa.target_part, "rId2");
        ASSERT_TRUE(image && detalhe);
        // The picture is not copied: every copy's part points at the original image.
        EXPECT_EQ(image->target_part.str(), "ppt/media/image1.png");
        // The sub-part reached from the copied part is copied too, under a new name.
        EXPECT_TRUE(detalhes.insert(detalhe->target_part.str()).second) << detalhe->target_part;
        EXPECT_EQ(bytes_of(*prs.pkg, detalhe->target_part), "<c:detalhe xmlns:c=\"urn:exemplo\"/>");

        // Exactly one control relationship per copy. Its target and that target's binary must both
        // be new parts.
        const Relationship& control = only_of_type(*prs.pkg, copy.part, R + "control");
        EXPECT_TRUE(controls.insert(control.target_part.str()).second);
        const std::optional<Relationship> binary =
            prs.pkg->find_relationship_by_id(control.target_part, "rId1");
        ASSERT_TRUE(binary);
        EXPECT_TRUE(binaries.insert(binary->target_part.str()).second);
        EXPECT_EQ(bytes_of(*prs.pkg, binary->target_part), "binario");
        // The copy's controls name its own relationship to its own control.
        xmlNode* ctrl =
            first_child(first_child(first_child(root(copy.doc), NS_P, "cSld"), NS_P, "controls"),
                        NS_P, "control");
        ASSERT_TRUE(ctrl);
        // The control element's r:id must be the copy's own control relationship id, not the
        // source's.
        EXPECT_EQ(attr(ctrl, "id", NS_R), control.id);
    }

    // Saved, the copies keep their content types and relationships.
    const fs::path saved = deck.string() + ".salvo.pptx";
    save_presentation(prs, saved.string());
    // The edited input is deleted before reopening, so the checks read only what the saved file
    // holds.
    fs::remove(deck);
    Presentation back = open_presentation(saved.string());
    for (const std::string& coisa : coisas) {
        EXPECT_EQ(back.pkg->content_type(PartName(coisa)), "application/vnd.exemplo.coisa+xml");
        const std::optional<Relationship> detalhe =
            back.pkg->find_relationship_by_id(PartName(coisa), "rId2");
        ASSERT_TRUE(detalhe) << coisa;
        // Each reopened sub-part must be one of those seen during copying, and must exist in the
        // package.
        EXPECT_TRUE(detalhes.count(detalhe->target_part.str()));
        EXPECT_TRUE(back.pkg->has_part(detalhe->target_part));
    }
    fs::remove(saved);
}

}  // namespace
}  // namespace quinzenas::deck
