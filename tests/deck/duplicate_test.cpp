#include "deck/duplicate.hpp"

#include <gtest/gtest.h>
#include <libxml/tree.h>

#include "support/fixtures.hpp"

namespace quinzenas::deck {
namespace {

using namespace quinzenas::ooxml;

// Every relationships-namespace attribute in the subtree, as "local=value".
void rel_refs(xmlNode* n, std::vector<std::string>& out) {
    for (; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        for (xmlAttr* a = n->properties; a; a = a->next) {
            if (a->ns && xmlStrEqual(a->ns->href, BAD_CAST NS_R)) {
                out.push_back(std::string(reinterpret_cast<const char*>(a->name)) + "=" +
                              *attr(n, reinterpret_cast<const char*>(a->name), NS_R));
            }
        }
        rel_refs(n->children, out);
    }
}

TEST(DuplicateSlide, CopyHasItsOwnRelationshipsToTheSameParts) {
    Presentation prs = open_presentation(test::fixture("modelo_rico.pptx").string());
    const Slide source = slide_at(prs, 1);
    const std::string before = serialize(source.doc);
    const Slide copy = duplicate_slide(prs, 1);

    // Appended last, on the source's layout, with no notes of its own.
    ASSERT_EQ(slide_id_entries(prs).size(), 4u);
    EXPECT_EQ(slide_at(prs, 3).part, copy.part);
    EXPECT_EQ(slide_layout(prs, copy), slide_layout(prs, source));
    int layouts = 0;
    for (const Relationship& r : relationships(prs.pkg, copy.part).list) {
        layouts += r.type == REL_SLIDE_LAYOUT;
        EXPECT_NE(r.type, REL_NOTES_SLIDE);
    }
    EXPECT_EQ(layouts, 1);

    // Same shapes, same names and ids; the trailing extension list is not a shape.
    std::vector<xmlNode*> src_shapes = shapes(shape_tree(source));
    std::vector<xmlNode*> copy_shapes = shapes(shape_tree(copy));
    ASSERT_EQ(copy_shapes.size(), src_shapes.size());
    for (std::size_t i = 0; i < src_shapes.size(); ++i) {
        EXPECT_EQ(shape_name(copy_shapes[i]), shape_name(src_shapes[i]));
    }
    EXPECT_EQ(first_child(shape_tree(copy), NS_P, "extLst"), nullptr);

    // Every reference of the copy resolves in its own relationships to what the source's did.
    std::vector<std::string> src_refs, copy_refs;
    rel_refs(shape_tree(source)->children, src_refs);
    rel_refs(shape_tree(copy)->children, copy_refs);
    ASSERT_EQ(copy_refs.size(), src_refs.size());
    ASSERT_GE(copy_refs.size(), 4u);  // two pictures, the grouped picture, the hyperlinks
    for (std::size_t i = 0; i < src_refs.size(); ++i) {
        const std::string src_id = src_refs[i].substr(src_refs[i].find('=') + 1);
        const std::string copy_id = copy_refs[i].substr(copy_refs[i].find('=') + 1);
        const std::optional<Relationship> s = find_relationship_by_id(prs.pkg, source.part, src_id);
        const std::optional<Relationship> c = find_relationship_by_id(prs.pkg, copy.part, copy_id);
        ASSERT_TRUE(s && c) << src_refs[i] << " -> " << copy_refs[i];
        EXPECT_EQ(c->type, s->type);
        EXPECT_EQ(c->external, s->external);
        EXPECT_EQ(c->external ? c->target : c->target_part, s->external ? s->target : s->target_part);
    }
    EXPECT_EQ(serialize(source.doc), before);
}

TEST(DuplicateSlide, CopiesAreNamedAndNumberedAfterTheTemplate) {
    Presentation prs = open_presentation(test::fixture("modelo_rico.pptx").string());
    const Slide a = duplicate_slide(prs, 1);
    const Slide b = duplicate_slide(prs, 1);
    EXPECT_EQ(a.part, "ppt/slides/slide4.xml");
    EXPECT_EQ(b.part, "ppt/slides/slide5.xml");
    std::vector<xmlNode*> entries = slide_id_entries(prs);
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(attr(entries[3], "id"), "259");
    EXPECT_EQ(attr(entries[4], "id"), "260");
    EXPECT_EQ(content_type(prs.pkg, b.part),
              "application/vnd.openxmlformats-officedocument.presentationml.slide+xml");
}

}  // namespace
}  // namespace quinzenas::deck
