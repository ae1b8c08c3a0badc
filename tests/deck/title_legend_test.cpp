/*
 * Tests set_quinzena_title, which writes a period's description into the slide's title text box,
 * and update_legend_colors, which recolours legend shapes from a ColourTables. Slides are built
 * from XML snippets by test::slide_doc and read back through the shape_tree helpers. runs_of and
 * fill_of reduce a paragraph or a shape's properties to one string, so a single comparison checks
 * the whole result. Without a legend list, the first test picks rectangles by their y offset
 * inside groups; with a list, shapes are picked by name wherever they lie. A missing or unusable
 * shape throws std::runtime_error, or gives a stop whose message says what to change.
 */
#include "deck/title_legend.hpp"

#include <gtest/gtest.h>
#include <libxml/tree.h>

#include "deck/deck_fixtures.hpp"
#include "presentation/shape_tree.hpp"
#include "support/outcome.hpp"

namespace quinzenas::deck {
namespace {

using namespace quinzenas::core;
using namespace quinzenas::package;
using namespace quinzenas::presentation;
using namespace quinzenas::inputs;
using namespace quinzenas::schedule;

using test::ymd;

// A text box (txBox="1") with the given name and raw a:p markup as its body. Every box gets id 5,
// so only the name tells boxes apart.
std::string text_box(const std::string& name, const std::string& paragraphs) {
    return "<p:sp><p:nvSpPr><p:cNvPr id=\"5\" name=\"" + name +
           "\"/><p:cNvSpPr txBox=\"1\"/><p:nvPr/></p:nvSpPr><p:spPr/><p:txBody><a:bodyPr/>"
           "<a:lstStyle/>" +
           paragraphs + "</p:txBody></p:sp>";
}

// Puts each run's a:t text in brackets, so "[A][B]" shows the run boundaries and a merged or
// dropped run would show up.
std::string runs_of(xmlNode* paragraph) {
    std::string s;
    for (xmlNode* r : children(paragraph, NS_A, "r")) {
        s += "[" + text_of(first_child(r, NS_A, "t")) + "]";
    }
    return s;
}

// The first a:p of the shape's p:txBody.
xmlNode* first_paragraph(xmlNode* shape) {
    return first_child(first_child(shape, NS_P, "txBody"), NS_A, "p");
}

TEST(Title, OnlyTheLastRunOfTheFirstParagraphOfTheFirstBoxChanges) {
    XmlDoc doc = test::slide_doc(
        text_box("CaixaDeTexto 5",
                 "<a:p><a:r><a:rPr b=\"1\"/><a:t>A</a:t></a:r><a:r><a:t>B</a:t></a:r>"
                 "<a:r><a:rPr sz=\"2000\"/><a:t>Quinzena XX</a:t></a:r></a:p>"
                 "<a:p><a:r><a:t>segundo</a:t></a:r></a:p>") +
        text_box("CaixaDeTexto 5", "<a:p><a:r><a:t>outra</a:t></a:r></a:p>"));
    Slide slide{package::PartName("s"), doc.get()};
    // Only the third run's text changes. The period number is padded to two digits (2 gives 02),
    // and the dates are written day/month/year.
    set_quinzena_title(slide, Period{2, ymd(2026, 12, 14), ymd(2026, 12, 27)});
    std::vector<xmlNode*> boxes = shapes(shape_tree(slide));
    EXPECT_EQ(runs_of(first_paragraph(boxes[0])), "[A][B][Quinzena 02 (14/12/2026 a 27/12/2026)]");
    xmlNode* last_run = children(first_paragraph(boxes[0]), NS_A, "r")[2];
    // The replaced run keeps its own a:rPr, so the text's formatting, here sz 2000, survives.
    EXPECT_EQ(attr(first_child(last_run, NS_A, "rPr"), "sz"), "2000");
    // The second paragraph, and the second box of the same name, keep their text, so only the
    // first paragraph of the first box of that name is written.
    EXPECT_EQ(runs_of(first_paragraph(boxes[0])->next), "[segundo]");
    EXPECT_EQ(runs_of(first_paragraph(boxes[1])), "[outra]");

    // A three-digit number is not cut, the year 999 is written without padding, and an end date
    // before the start date is still written.
    set_quinzena_title(slide, Period{100, ymd(2027, 1, 5), ymd(999, 3, 7)});
    EXPECT_EQ(runs_of(first_paragraph(boxes[0])), "[A][B][Quinzena 100 (05/01/2027 a 07/03/999)]");
}

TEST(Title, MissingBoxOrRunIsUnexpected) {
    // Four slides without a usable title: the box only inside a group, a box with another name, a
    // paragraph with no run, and a body with no paragraph. Each one must throw std::runtime_error.
    const std::string cases[] = {
        // Only inside a group.
        "<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"3\" name=\"G\"/><p:cNvGrpSpPr/><p:nvPr/>"
        "</p:nvGrpSpPr><p:grpSpPr/>" +
            text_box("CaixaDeTexto 5", "<a:p><a:r><a:t>x</a:t></a:r></a:p>") + "</p:grpSp>",
        text_box("CaixaDeTexto 6", "<a:p><a:r><a:t>x</a:t></a:r></a:p>"),
        text_box("CaixaDeTexto 5", "<a:p><a:endParaRPr/></a:p>"),
        text_box("CaixaDeTexto 5", ""),
    };
    for (const std::string& shapes_xml : cases) {
        XmlDoc doc = test::slide_doc(shapes_xml);
        Slide slide{package::PartName("s"), doc.get()};
        EXPECT_THROW(set_quinzena_title(slide, Period{2, ymd(2026, 12, 14), ymd(2026, 12, 27)}),
                     std::runtime_error);
    }
    // The message names the slide's part and, when a group holds a box of that name, the group.
    XmlDoc doc = test::slide_doc(cases[0]);
    try {
        set_quinzena_title(Slide{package::PartName("ppt/slides/slide2.xml"), doc.get()},
                           Period{2, ymd(2026, 12, 14), ymd(2026, 12, 27)});
        ADD_FAILURE() << "o titulo foi escrito sem a caixa de texto";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "titulo (CaixaDeTexto 5) nao encontrado no slide-modelo: nenhuma forma da "
                     "parte ppt/slides/slide2.xml do modelo (o slide de quinzena) se chama "
                     "\"CaixaDeTexto 5\" fora de grupos (ha uma dentro do grupo 'G', que nao "
                     "conta)");
    }
}

// A rounded rectangle with the given name, fill markup and a:ln. An empty y leaves a:off out of
// the a:xfrm, so the shape has no vertical position.
std::string legend_child(const std::string& name, const std::string& y, const std::string& fills,
                         const std::string& line) {
    return "<p:sp><p:nvSpPr><p:cNvPr id=\"7\" name=\"" + name +
           "\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr><a:xfrm>" +
           (y.empty() ? "" : "<a:off x=\"0\" y=\"" + y + "\"/>") +
           "<a:ext cx=\"10\" cy=\"10\"/></a:xfrm><a:prstGeom prst=\"roundRect\"><a:avLst/>"
           "</a:prstGeom>" +
           fills + line + "</p:spPr></p:sp>";
}

// Every group made here is named "Legenda", which is why that name shows up in the list of shapes
// in the named-legend message.
std::string group(const std::string& kids) {
    return "<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"3\" name=\"Legenda\"/><p:cNvGrpSpPr/><p:nvPr/>"
           "</p:nvGrpSpPr><p:grpSpPr/>" +
           kids + "</p:grpSp>";
}

// The fill and outline of a shape, as "fill-kinds|line-children" with colours.
std::string fills_of(xmlNode* shape) {
    std::string s;
    xmlNode* sp_pr = first_child(shape, NS_P, "spPr");
    for (xmlNode* c : element_children(sp_pr)) {
        std::string n = reinterpret_cast<const char*>(c->name);
        // Geometry is skipped, so the string holds only fills, outlines and effects.
        if (n == "xfrm" || n == "prstGeom") continue;
        if (n == "ln") {
            s += "ln(";
            for (xmlNode* l : element_children(c)) {
                s += reinterpret_cast<const char*>(l->name);
                // Outline children are listed with their colour but without alpha, e.g.
                // "ln(solidFill:BBBBBB prstDash )".
                if (xmlNode* clr = first_child(l, NS_A, "srgbClr")) s += ":" + *attr(clr, "val");
                s += " ";
            }
            s += ")";
            continue;
        }
        s += n;
        if (xmlNode* clr = first_child(c, NS_A, "srgbClr")) {
            s += ":" + *attr(clr, "val");
            // Fill colours add their alpha after a slash, e.g. "solidFill:110000/100000".
            if (xmlNode* a = first_child(clr, NS_A, "alpha")) s += "/" + *attr(a, "val");
        }
        s += " ";
    }
    return s;
}

TEST(Legend, RecoloursRoundedChildrenOfGroupsByPosition) {
    const std::string solid = "<a:solidFill><a:srgbClr val=\"AAAAAA\"/></a:solidFill>";
    const std::string line =
        "<a:ln w=\"12700\"><a:solidFill><a:srgbClr val=\"BBBBBB\"/></a:solidFill>"
        "<a:prstDash val=\"dash\"/></a:ln>";
    // Expected results: the group children at y 4204999 and 6190772, and the child of the second
    // group at 5381498, are recoloured. The children at 4205000, 4195000 and 4597600, the child
    // without a:off and the top-level "Rounded top" stay unchanged.
    XmlDoc doc = test::slide_doc(
        group(legend_child("Rounded Rectangle 1", "4204999", solid + solid, line) +
              legend_child("Rounded Rectangle 2", "4205000", solid, line) +
              legend_child("Rounded Rectangle 3", "4195000", solid, line) +
              legend_child("rounded 4", "4597600", solid, line) +
              legend_child("Rounded 5", "", solid, line) +
              legend_child("Rounded 6", "6190772", "<a:noFill/><a:gradFill><a:gsLst/></a:gradFill>",
                           "<a:ln><a:noFill/></a:ln>")) +
        legend_child("Rounded top", "4597600", solid, line) +
        group(legend_child("Rounded other", "5381498", "", "<a:ln/>")));
    Slide slide{package::PartName("s"), doc.get()};
    const ColourTables tables = test::distinct_tables();
    update_legend_colors(slide, tables);

    std::vector<xmlNode*> top = shapes(shape_tree(slide));
    std::vector<xmlNode*> legend = shapes(top[0]);
    const std::string unchanged = "solidFill:AAAAAA ln(solidFill:BBBBBB prstDash )";
    // The two solidFills become one solidFill with an alpha child, and the outline colour changes
    // while its prstDash stays. The colours come from test::distinct_tables.
    EXPECT_EQ(fills_of(legend[0]), "solidFill:110000/100000 ln(solidFill:11FFFF prstDash )");
    EXPECT_EQ(fills_of(legend[1]), unchanged);
    EXPECT_EQ(fills_of(legend[2]), unchanged);
    EXPECT_EQ(fills_of(legend[3]), unchanged);
    EXPECT_EQ(fills_of(legend[4]), unchanged);
    // The noFill and gradFill pair is replaced by one solidFill, and the outline's noFill by a
    // solid colour.
    EXPECT_EQ(fills_of(legend[5]), "solidFill:220000/100000 ln(solidFill:22FFFF )");
    EXPECT_EQ(fills_of(top[1]), unchanged);
    // The empty a:ln of "Rounded other" gets a solidFill, and the shape, which had no fill, gets
    // one too.
    EXPECT_EQ(fills_of(shapes(top[2])[0]), "solidFill:320000/100000 ln(solidFill:32FFFF )");

    // A second recolouring gives the same markup.
    const std::string once = serialize(doc.get());
    update_legend_colors(slide, tables);
    EXPECT_EQ(serialize(doc.get()), once);
}

TEST(Legend, RectangleWithoutOutlineOrPropertiesIsUnexpected) {
    // A legend rectangle with neither fill nor a:ln, and a nested group at y 4200000 whose only
    // properties are a p:grpSpPr. Both must throw.
    const std::string no_line = group(legend_child("Rounded 1", "4200000", "", ""));
    const std::string nested_group = group(
        "<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"9\" name=\"Rounded G\"/><p:cNvGrpSpPr/>"
        "<p:nvPr/></p:nvGrpSpPr><p:grpSpPr><a:xfrm><a:off x=\"0\" y=\"4200000\"/>"
        "</a:xfrm></p:grpSpPr></p:grpSp>");
    for (const std::string& shapes_xml : {no_line, nested_group}) {
        XmlDoc doc = test::slide_doc(shapes_xml);
        EXPECT_THROW(
            update_legend_colors(Slide{package::PartName("s"), doc.get()}, test::distinct_tables()),
            std::runtime_error);
    }
}

// With the "legenda" section, the shapes it names are recoloured wherever they lie, at the top
// level or in groups, every shape of a name, each given an outline where it has none; the
// positions are not used.
TEST(Legend, ShapesNamedInTheColoursFileAreRecolouredWhereverTheyLie) {
    const std::string solid = "<a:solidFill><a:srgbClr val=\"AAAAAA\"/></a:solidFill>";
    const std::string line = "<a:ln><a:solidFill><a:srgbClr val=\"BBBBBB\"/></a:solidFill></a:ln>";
    const std::string effects = "<a:effectLst/>";
    // "Geo A" sits at the top level. The first "Geo C" is inside a group and has only a:effectLst.
    // The second "Geo C" is at the top level with no fill and no outline.
    XmlDoc doc =
        test::slide_doc(legend_child("Geo A", "100", solid, line) +
                        group(legend_child("Geo C", "200", solid, effects) +
                              legend_child("Rounded Rectangle 1", "4200000", solid, line)) +
                        legend_child("Geo C", "300", "", ""));
    ColourTables tables = test::distinct_tables();
    const core::ColourKey geo_a{core::Activity::geo, core::Status::andamento};
    const core::ColourKey geo_c{core::Activity::geo, core::Status::concluido};
    // Each legend entry holds its key, the shape name, the fill and the outline. Its colours come
    // from the same tables as the positional colours, so the expected strings follow the same
    // pattern.
    tables.legend = {{"legenda.geotecnia.andamento", "Geo A", tables.color_hex.at(geo_a),
                      tables.border_hex.at(geo_a)},
                     {"legenda.geotecnia.concluido", "Geo C", tables.color_hex.at(geo_c),
                      tables.border_hex.at(geo_c)}};
    Slide slide{package::PartName("ppt/slides/slide2.xml"), doc.get()};
    update_legend_colors(slide, tables);
    const std::vector<xmlNode*> top = shapes(shape_tree(slide));
    EXPECT_EQ(fills_of(top[0]), "solidFill:110000/100000 ln(solidFill:11FFFF )");
    // "Geo C" had no a:ln, so one is added, and it comes before the kept a:effectLst.
    EXPECT_EQ(fills_of(shapes(top[1])[0]),
              "solidFill:120000/100000 ln(solidFill:12FFFF )effectLst ");
    // At the legend's known place, but not named: left as it is.
    EXPECT_EQ(fills_of(shapes(top[1])[1]), "solidFill:AAAAAA ln(solidFill:BBBBBB )");
    // The second shape named "Geo C" is recoloured too, at the top level, and gets both a fill and
    // an outline.
    EXPECT_EQ(fills_of(top[2]), "solidFill:120000/100000 ln(solidFill:12FFFF )");

    // For a name the slide lacks, the message lists the slide's names, including groups and the
    // shapes inside them. "Geo C" appears once although two shapes carry it, so the count is 4.
    tables.legend[1].name = "Geo X";
    EXPECT_EQ(test::outcome([&] { update_legend_colors(slide, tables); }),
              "o slide de quinzena do modelo (ppt/slides/slide2.xml) nao tem a forma \"Geo X\" "
              "('legenda.geotecnia.concluido' no JSON de cores): confira o nome no painel de "
              "selecao do programa de apresentacoes. As formas que ele tem (4):\n  \"Geo A\"\n  "
              "\"Legenda\"\n  \"Geo C\"\n  \"Rounded Rectangle 1\"");
    // Naming the group itself is a stop, because a group has no fill of its own to recolour.
    tables.legend[1].name = "Legenda";
    EXPECT_EQ(test::outcome([&] { update_legend_colors(slide, tables); }),
              "a forma \"Legenda\" ('legenda.geotecnia.concluido' no JSON de cores) do slide de "
              "quinzena do modelo nao tem preenchimento proprio (e um grupo?): de o nome de cada "
              "retangulo da legenda, nao o do grupo.");
}

}  // namespace
}  // namespace quinzenas::deck
