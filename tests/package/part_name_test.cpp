/*
 * Checks part names of a package: equality and hashing by a canonical form, the pieces a name
 * splits into, and the two-way mapping between a relationship target and the part it names. Each
 * test walks a table of cases, so a new case is one more row. SCOPED_TRACE or the streamed text
 * labels the row that fails.
 */
#include "package/part_name.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quinzenas::package {
namespace {

// Each row gives two spellings and whether they name the same part. Equality goes by the canonical
// form, which lowers letters, decodes percent escapes written in either hex case and drops a
// leading slash.
TEST(PartName, ComparesByTheCanonicalForm) {
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"ppt/slides/slide1.xml", "ppt/slides/slide1.xml", true},
        {"PPT/Slides/Slide1.XML", "ppt/slides/slide1.xml", true},    // letter case
        {"ppt/media/image%201.png", "ppt/media/image 1.png", true},  // percent-encoding
        {"ppt/media/image%2A.png", "ppt/media/image*.png", true},    // either hex case
        {"ppt/media/IMAGE%2a.png", "ppt/media/image%2A.png", true},
        {"/ppt/presentation.xml", "ppt/presentation.xml", true},  // a leading "/"
        {"ppt/slides/slide1.xml", "ppt/slides/slide10.xml", false},
        {"ppt/media/image%2.png", "ppt/media/image%2.png", true},  // "%" not an escape
        {"ppt/media/image%2.png", "ppt/media/image\x02.png", false},
        {"", "", true},  // the package
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PartName(c.a) == PartName(c.b), c.same) << c.a << " / " << c.b;
        if (c.same) {
            // Equal names must hash alike so that a hash map finds a part by any spelling. Unequal
            // rows are not checked, since two hashes may collide.
            EXPECT_EQ(PartNameHash{}(PartName(c.a)), PartNameHash{}(PartName(c.b))) << c.a;
        }
    }
    // Its spelling is kept as written, without the leading "/".
    EXPECT_EQ(PartName("/PPT/Slides/Slide%31.xml").str(), "PPT/Slides/Slide%31.xml");
    // str keeps the capitals and the escape, while canonical lowers the letters and decodes the
    // escape, so both spellings reach the same key.
    EXPECT_EQ(PartName("/PPT/Slides/Slide%31.xml").canonical(), "ppt/slides/slide1.xml");
}

// folder is everything before the last slash. extension is the text after a dot in the last
// segment, lowered. numbered splits off trailing digits, so "slide12.xml" gives stem
// "ppt/slides/slide" and extension ".xml" with case kept. A dot inside a folder, as in "v1.2",
// gives no extension.
TEST(PartName, KnowsItsFolderExtensionNumberAndRelationshipsPart) {
    const struct {
        const char* name;
        const char* folder;
        const char* extension;
        const char* stem;
        const char* stem_extension;
        const char* rels;
    } cases[] = {
        {"ppt/slides/slide12.xml", "ppt/slides", "xml", "ppt/slides/slide", ".xml",
         "ppt/slides/_rels/slide12.xml.rels"},
        {"ppt/media/Image3.JPEG", "ppt/media", "jpeg", "ppt/media/Image", ".JPEG",
         "ppt/media/_rels/Image3.JPEG.rels"},
        {"ppt/embeddings/oleObject", "ppt/embeddings", "", "ppt/embeddings/oleObject", "",
         "ppt/embeddings/_rels/oleObject.rels"},
        {"ppt/v1.2/item", "ppt/v1.2", "", "ppt/v1.2/item", "", "ppt/v1.2/_rels/item.rels"},
        {"ppt/charts/2.xml", "ppt/charts", "xml", "ppt/charts/", ".xml",
         "ppt/charts/_rels/2.xml.rels"},
        {"topo.xml", "", "xml", "topo", ".xml", "_rels/topo.xml.rels"},
        {"_rels/.rels", "_rels", "rels", "_rels/", ".rels", "_rels/_rels/.rels.rels"},
        // the package itself: its relationships part is "_rels/.rels"
        {"", "", "", "", "", "_rels/.rels"},
    };
    for (const auto& c : cases) {
        const PartName name(c.name);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(name.folder(), c.folder);
        EXPECT_EQ(name.extension(), c.extension);
        EXPECT_EQ(name.numbered().stem, c.stem);
        EXPECT_EQ(name.numbered().extension, c.stem_extension);
        // The relationships part sits in a "_rels" folder beside the part and is named after it
        // plus ".rels", so "topo.xml" at the root gives "_rels/topo.xml.rels".
        EXPECT_EQ(name.relationships_part().str(), c.rels);
    }
}

// A target resolves against the source's folder, or against the root when it begins with a slash
// or the source is the package. "." and empty segments are dropped, and ".." steps up one folder.
TEST(PartName, ResolvesReferencesAndMakesThemBack) {
    const struct {
        const char* source;
        const char* target;    // as a relationship writes it
        const char* resolved;  // the part it names
    } cases[] = {
        {"ppt/slides/slide1.xml", "../media/image1.png", "ppt/media/image1.png"},
        {"ppt/slides/slide1.xml", "slide2.xml", "ppt/slides/slide2.xml"},
        {"ppt/slides/slide1.xml", "./../slideLayouts/./slideLayout1.xml",
         "ppt/slideLayouts/slideLayout1.xml"},
        {"ppt/slides/slide1.xml", "/ppt/media/image1.png", "ppt/media/image1.png"},
        {"ppt/slides/slide1.xml", "..//media//image1.png", "ppt/media/image1.png"},
        // a ".." at the root is dropped: a reference never leaves the package
        {"ppt/slides/slide1.xml", "../../../../topo.xml", "topo.xml"},
        {"", "ppt/presentation.xml", "ppt/presentation.xml"},
        {"", "../customXml/item1.xml", "customXml/item1.xml"},
        {"", "/docProps/app.xml", "docProps/app.xml"},
        // letter case and percent-encoding are kept as written
        {"ppt/slides/slide1.xml", "../Media/Image%201.png", "ppt/Media/Image%201.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " -> " + c.target);
        const PartName source(c.source);
        // For example, "../media/image1.png" from ppt/slides steps up to ppt and then down to
        // ppt/media/image1.png.
        const PartName resolved = source.resolve(c.target);
        EXPECT_EQ(resolved.str(), c.resolved);
        // The way back names the same part.
        EXPECT_EQ(source.resolve(source.reference_to(resolved)).str(), c.resolved);
    }
    // A target that resolves to no part throws. Two steps up from ppt/slides reach the root and
    // leave an empty name, and an empty target from the package names nothing.
    EXPECT_THROW(PartName("ppt/slides/slide1.xml").resolve("../.."), std::runtime_error);
    EXPECT_THROW(PartName().resolve(""), std::runtime_error);

    // reference_to goes the other way and gives the relative target the source would write. It
    // climbs with ".." for each folder of the source that the target does not share, then goes
    // down to the target: from ppt/slides, "topo.xml" shares no folder, so it becomes
    // "../../topo.xml".
    const struct {
        const char* source;
        const char* target;
        const char* reference;
    } references[] = {
        {"ppt/slides/slide1.xml", "ppt/slides/slide2.xml", "slide2.xml"},
        {"ppt/slides/slide1.xml", "ppt/media/image1.png", "../media/image1.png"},
        {"ppt/slides/slide1.xml", "topo.xml", "../../topo.xml"},
        {"ppt/presentation.xml", "ppt/slides/slide1.xml", "slides/slide1.xml"},
        {"", "ppt/presentation.xml", "ppt/presentation.xml"},
        // what cannot stand in a URI is percent-encoded; "%" stays
        {"ppt/slides/slide1.xml", "ppt/media/image 1#2.png", "../media/image%201%232.png"},
        {"ppt/slides/slide1.xml", "ppt/media/image%201.png", "../media/image%201.png"},
        // a folder whose name begins another's is no parent of it
        {"ppt/slides/slide1.xml", "ppt/slidesX/a.xml", "../slidesX/a.xml"},
    };
    // Folders are compared segment by segment, so "slides" shares nothing with "slidesX" and the
    // reference must climb one level first.
    for (const auto& c : references) {
        EXPECT_EQ(PartName(c.source).reference_to(PartName(c.target)), c.reference)
            << c.source << " -> " << c.target;
    }
}

}  // namespace
}  // namespace quinzenas::package
