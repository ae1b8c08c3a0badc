#include "package/vocabulary.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quinzenas::package {
namespace {

// A type is known by its last segment in any of its forms, and taken as a standard one only in
// its transitional or strict form, whole.
TEST(Vocabulary, RelationshipTypesInTheirForms) {
    const std::string T = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    const std::string S = "http://purl.oclc.org/ooxml/officeDocument/relationships/";
    struct Case {
        std::string type;
        std::optional<RelationshipKind> kind;
        bool worksheet;  // is_type(type, RelationshipKind::worksheet)
    };
    const Case cases[] = {
        {T + "worksheet", RelationshipKind::worksheet, true},
        {S + "worksheet", RelationshipKind::worksheet, true},
        {"http://example.com/worksheet", RelationshipKind::worksheet, false},
        {T + "worksheet/", std::nullopt, false},
        {S + "chartsheet", std::nullopt, false},
        {T + "slideLayout", RelationshipKind::slide_layout, false},
        {"http://schemas.microsoft.com/office/2018/10/relationships/comments",
         RelationshipKind::comments, false},
        {"http://schemas.microsoft.com/office/2007/relationships/hdphoto",
         RelationshipKind::hd_photo, false},
        {"image", RelationshipKind::image, false},
        {T + "oleObject", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(relationship_kind(c.type), c.kind);
        EXPECT_EQ(is_type(c.type, RelationshipKind::worksheet), c.worksheet);
    }
    EXPECT_TRUE(is_type(S + "officeDocument", RelationshipKind::office_document));
    EXPECT_TRUE(is_type(uri(RelationshipKind::media), RelationshipKind::media));
    EXPECT_FALSE(
        is_type(S + "media", RelationshipKind::media));  // a maker's own type has no strict form
    EXPECT_EQ(kind_name(RelationshipKind::extended_properties), "extended-properties");
}

// Content types are compared whole and exactly, as the content types part gives them.
TEST(Vocabulary, ContentTypesComparedExactly) {
    const std::string slide =
        "application/vnd.openxmlformats-officedocument.presentationml.slide+xml";
    EXPECT_EQ(content_kind(slide), ContentKind::slide);
    EXPECT_EQ(uri(ContentKind::slide), slide);
    EXPECT_EQ(content_kind("application/vnd.ms-office.vbaProject"), ContentKind::vba_project);
    EXPECT_EQ(content_kind(slide + ";x"), std::nullopt);
    EXPECT_EQ(content_kind("text/xml"), std::nullopt);
    EXPECT_EQ(
        content_kind("Application/vnd.openxmlformats-officedocument.presentationml.slide+xml"),
        std::nullopt);
}

}  // namespace
}  // namespace quinzenas::package
