#include "package/relationships.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quinzenas::package {
namespace {

const std::string RELS_OPEN =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
const std::string RELS_CLOSE = "</Relationships>";

std::string one_relationship(const std::string& target, const std::string& mode = "") {
    return RELS_OPEN + "<Relationship Id=\"rId1\" Type=\"t\" Target=\"" + target + "\"" + mode +
           "/>" + RELS_CLOSE;
}

// The parts of an archive, as both the workbook and the deck readers see them.
const std::vector<std::string> ENTRIES = {
    "[Content_Types].xml",
    "xl/workbook.xml",
    "xl/worksheets/sheet1.xml",
    "xl/Folha 2.xml",
    "xl/dados%201.xml",
    "xl/Estilos.xml",
    "topo.xml",
    "customXml/item1.xml",
};

Relationships read(const std::string& markup, const std::string& source,
                   const std::string& what = "rels") {
    const PartName from(source);
    return Relationships::read(
        markup, from, from.relationships_part(),
        [](const PartName& name) -> std::optional<PartName> {
            for (const std::string& entry : ENTRIES) {
                if (PartName(entry) == name) return PartName(entry);
            }
            return std::nullopt;
        },
        what);
}

TEST(ReadRelationships, ResolvesTargetsToTheEntriesThatHoldThem) {
    const struct {
        const char* target;
        const char* part;  // the target part it gives
    } cases[] = {
        {"worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"},
        {"/xl/worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"},
        {"../xl/./worksheets//sheet1.xml", "xl/worksheets/sheet1.xml"},
        {"../topo.xml", "topo.xml"},
        // part names compare without regard to case
        {"WORKSHEETS/Sheet1.XML", "xl/worksheets/sheet1.xml"},
        // a target is a URI: percent-encoded in the target, decoded or not in the archive
        {"folha%202.xml", "xl/Folha 2.xml"},
        {"dados%201.xml", "xl/dados%201.xml"},
        {"estilos.xml", "xl/Estilos.xml"},
        // a ".." at the root is dropped: a reference never leaves the package
        {"../../topo.xml", "topo.xml"},
        {"/../customXml/item1.xml", "customXml/item1.xml"},
        // no entry holds it: the resolved name
        {"ausente.xml", "xl/ausente.xml"},
        {"Ausente%201.xml", "xl/Ausente%201.xml"},
    };
    for (const auto& c : cases) {
        const std::vector<Relationship> rels =
            read(one_relationship(c.target), "xl/workbook.xml").all();
        ASSERT_EQ(rels.size(), 1u) << c.target;
        EXPECT_EQ(rels[0].target, c.target);
        EXPECT_FALSE(rels[0].external);
        EXPECT_EQ(rels[0].target_part.str(), c.part) << c.target;
    }

    // The package's own relationships, and an external target, which is no part.
    EXPECT_EQ(read(one_relationship("XL/Workbook.xml"), "").all()[0].target_part.str(),
              "xl/workbook.xml");
    // LibreOffice writes the package's own relationships to custom XML from the root this way.
    EXPECT_EQ(read(one_relationship("../customXml/item1.xml"), "").all()[0].target_part.str(),
              "customXml/item1.xml");
    const Relationship link =
        read(one_relationship("../../fora%20dele.xml", " TargetMode=\"External\""),
             "xl/workbook.xml")
            .all()[0];
    EXPECT_TRUE(link.external);
    EXPECT_EQ(link.target, "../../fora%20dele.xml");
    EXPECT_TRUE(link.target_part.empty());
}

TEST(ReadRelationships, RefusesWhatIsNoRelationshipsPart) {
    const struct {
        const char* what;
        std::string markup;
        const char* message;
    } cases[] = {
        {"alvo vazio", one_relationship(".."),
         "o relacionamento nao aponta para nenhuma parte: '..'"},
        {"Id repetido",
         RELS_OPEN + "<Relationship Id=\"rId1\" Type=\"t\" Target=\"a.xml\"/>" +
             "<Relationship Id=\"rId1\" Type=\"t\" Target=\"b.xml\"/>" + RELS_CLOSE,
         "relacionamento sem Id ou com Id repetido em xl/_rels/workbook.xml.rels"},
        {"sem Id", RELS_OPEN + "<Relationship Type=\"t\" Target=\"a.xml\"/>" + RELS_CLOSE,
         "relacionamento sem Id ou com Id repetido em xl/_rels/workbook.xml.rels"},
        {"outro elemento raiz",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/"
         "relationships\"/>",
         "a parte de relacionamentos xl/_rels/workbook.xml.rels nao tem o elemento Relationships"},
        {"sem XML", "Relationships", "XML invalido em xl/_rels/workbook.xml.rels"},
    };
    for (const auto& c : cases) {
        std::string message = "(nenhum erro)";
        try {
            read(c.markup, "xl/workbook.xml", "xl/_rels/workbook.xml.rels");
        } catch (const std::runtime_error& e) {
            message = e.what();
        }
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << c.what << ": " << message;
    }
}

}  // namespace
}  // namespace quinzenas::package
