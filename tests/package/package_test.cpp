#include "package/package.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/files.hpp"
#include "support/fixtures.hpp"
#include "support/zip_edit.hpp"

namespace quinzenas::package {
namespace {

const std::string SLIDE_TYPE =
    "application/vnd.openxmlformats-officedocument.presentationml.slide+xml";
const std::string NOTE_TYPE = "application/vnd.quinzenas.teste+xml";
const std::string NOTE_REL = "http://quinzenas.invalid/relationships/nota";

// The parts of the package, in the order they are saved.
std::vector<std::string> parts_of(const Package& pkg) {
    std::vector<std::string> names;
    pkg.each_part([&](const PartName& name) { names.push_back(name.str()); });
    return names;
}

// Parts are found by their canonical name, spelled as the package spells them; content types
// come from an override, else from the default of the extension; new names skip those in use.
TEST(Package, FindsPartsAndTheirTypesAndNamesNewOnes) {
    Package pkg(test::example_file("modelo.pptx").string());
    EXPECT_TRUE(pkg.has_part(PartName("ppt/slides/slide1.xml")));
    EXPECT_TRUE(pkg.has_part(PartName("PPT/Slides/Slide1.XML")));
    EXPECT_TRUE(pkg.has_part(PartName("ppt/slides/slide%31.xml")));
    EXPECT_FALSE(pkg.has_part(PartName("ppt/slides/slide4.xml")));

    EXPECT_EQ(pkg.content_type(PartName("ppt/slides/slide2.xml")), SLIDE_TYPE);
    EXPECT_EQ(pkg.content_type(PartName("ppt/media/image1.png")), "image/png");
    EXPECT_EQ(pkg.content_type(PartName("ppt/media/nenhuma.gif")), "");

    const std::vector<std::string> parts = parts_of(pkg);
    EXPECT_EQ(parts.size(), 26u);  // every entry of the archive
    EXPECT_EQ(std::count(parts.begin(), parts.end(), "ppt/slides/slide3.xml"), 1);

    EXPECT_EQ(pkg.new_part_name("ppt/slides/slide", ".xml").str(), "ppt/slides/slide4.xml");
    EXPECT_EQ(pkg.new_part_name("ppt/slides/slide", ".xml").str(), "ppt/slides/slide5.xml");
    EXPECT_EQ(pkg.new_part_name("ppt/notas/nota", ".xml").str(), "ppt/notas/nota1.xml");
}

// What the save writes: added parts with their content types, relationships with the ids they
// were given, removed parts gone with their overrides, the rest as it was.
TEST(Package, SavesPartsRelationshipsAndContentTypes) {
    const test::TempDir tmp;
    const std::string out = (tmp.dir / "saida.pptx").string();
    const PartName slide("ppt/slides/slide1.xml");
    const PartName note("ppt/notas/nota1.xml");
    const PartName gone("ppt/slides/slide3.xml");
    std::string id;
    {
        Package pkg(test::example_file("modelo.pptx").string());
        pkg.add_part(note, NOTE_TYPE, parse_xml("<nota>um</nota>", "nota de teste"));
        id = pkg.add_relationship(slide, NOTE_REL, note);
        EXPECT_EQ(pkg.relate(slide, NOTE_REL, note), id);  // made once
        EXPECT_EQ(pkg.find_relationship(slide, NOTE_REL)->id, id);
        pkg.remove_part(gone);
        EXPECT_FALSE(pkg.has_part(gone));
        EXPECT_EQ(parts_of(pkg).back(), note.str());
        pkg.save(out);
    }

    const std::string types = test::entry_text(out, "[Content_Types].xml");
    EXPECT_NE(types.find("<Override PartName=\"/ppt/notas/nota1.xml\" ContentType=\"" + NOTE_TYPE +
                         "\"/>"),
              std::string::npos)
        << types;
    EXPECT_EQ(types.find("/ppt/slides/slide3.xml"), std::string::npos) << types;
    EXPECT_NE(types.find("/ppt/slides/slide2.xml"), std::string::npos) << types;
    EXPECT_NE(types.find("<Default Extension=\"png\" ContentType=\"image/png\"/>"),
              std::string::npos)
        << types;
    EXPECT_NE(test::entry_text(out, "ppt/notas/nota1.xml").find("<nota>um</nota>"),
              std::string::npos);
    EXPECT_FALSE(package::find_entry(package::open_zip(out), "ppt/slides/slide3.xml"));

    Package back(out);
    EXPECT_EQ(back.content_type(note), NOTE_TYPE);
    const std::optional<Relationship> rel = back.find_relationship_by_id(slide, id);
    ASSERT_TRUE(rel);
    EXPECT_EQ(rel->type, NOTE_REL);
    EXPECT_EQ(rel->target_part, note);
    // The slide's other relationship is kept as it was.
    EXPECT_EQ(back.relationships(slide).all().size(), 2u);
    EXPECT_EQ(back.read_part(PartName("ppt/media/image1.png")),
              Package(test::example_file("modelo.pptx").string())
                  .read_part(PartName("ppt/media/image1.png")));
}

}  // namespace
}  // namespace quinzenas::package
