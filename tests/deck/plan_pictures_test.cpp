#include "deck/plan_pictures.hpp"

#include <gtest/gtest.h>

#include <string>

#include "deck/deck_fixtures.hpp"
#include "support/outcome.hpp"

namespace quinzenas::deck {
namespace {

using namespace quinzenas::presentation;

// A top-level picture with the given name, a:xfrm children and crop.
std::string pic(const std::string& name, const std::string& xfrm = "",
                const std::string& crop = "") {
    return "<p:pic><p:nvPicPr><p:cNvPr id=\"2\" name=\"" + name +
           "\"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr><p:blipFill><a:blip r:embed=\"rId2\"/>" + crop +
           "<a:stretch><a:fillRect/></a:stretch></p:blipFill><p:spPr><a:xfrm" + xfrm +
           "><a:off x=\"1000000\" y=\"2000000\"/><a:ext cx=\"1000000\" cy=\"500000\"/></a:xfrm>"
           "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></p:spPr></p:pic>";
}

std::string group(const std::string& inner) {
    return "<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"9\" name=\"Grupo\"/><p:cNvGrpSpPr/><p:nvPr/>"
           "</p:nvGrpSpPr><p:grpSpPr/>" +
           inner + "</p:grpSp>";
}

// The picture of the colours file: 1000 x 500 pixels, columns 1 to 3 at x 100, 200, 300, rows
// A and B at y 100 and 300.
std::vector<inputs::PlanPicture> described(const std::string& name = "Planta") {
    return {{name, 1000, 500, 1, {100, 200, 300}, {{"A", 100}, {"B", 300}}}};
}

std::string plan_outcome(const std::string& shapes, const std::vector<inputs::PlanPicture>& p,
                         double marker_frac = 0.42) {
    const package::XmlDoc doc = test::slide_doc(shapes);
    return test::outcome([&] {
        plan_on(Slide{package::PartName("ppt/slides/slide2.xml"), doc.get()}, p, marker_frac);
    });
}

TEST(PlanPictures, WithoutAPlanSectionTheBuiltInPlanAndNothingRead) {
    const package::XmlDoc doc = test::slide_doc("");
    const schedule::Plan plan =
        plan_on(Slide{package::PartName("ppt/slides/slide2.xml"), doc.get()}, {}, 0.42);
    EXPECT_FALSE(plan.described);
    ASSERT_EQ(plan.images.size(), 2u);
    EXPECT_EQ(plan.images[1].at.off.x, schedule::IM2_OFF.x);
}

// The picture's offset, extent and crop, in thousandths of a percent, become its placement.
TEST(PlanPictures, ThePlacementIsReadFromThePicture) {
    const package::XmlDoc doc = test::slide_doc(
        pic("Outra") + pic("Planta", "", "<a:srcRect l=\"10000\" t=\"3246\" b=\"1\"/>"));
    const schedule::Plan plan =
        plan_on(Slide{package::PartName("ppt/slides/slide2.xml"), doc.get()}, described(), 0.42);
    ASSERT_EQ(plan.images.size(), 1u);
    const schedule::Placement& at = plan.images[0].at;
    EXPECT_EQ(at.off.x, 1000000);
    EXPECT_EQ(at.off.y, 2000000);
    EXPECT_EQ(at.ext.w, 1000000);
    EXPECT_EQ(at.ext.h, 500000);
    EXPECT_EQ(at.crop_l, 0.1);
    EXPECT_EQ(at.crop_t, 0.03246);
    EXPECT_EQ(at.crop_r, 0.0);
    EXPECT_EQ(at.crop_b, 0.00001);
}

TEST(PlanPictures, EachFaultOfThePictureOnTheSlideIsAStopNamingTheKey) {
    const struct {
        const char* what;
        std::string shapes;
        std::string message;
    } cases[] = {
        {"no picture of that name", pic("Planta 1") + pic("Logo"),
         "o slide de quinzena do modelo nao tem a imagem \"Planta\" ('planta.imagens[1].nome' no "
         "JSON de cores): confira o nome no painel de selecao do programa de apresentacoes. As "
         "imagens que ele tem (2):\n  \"Planta 1\"\n  \"Logo\""},
        {"no picture at all", "",
         "o slide de quinzena do modelo nao tem a imagem \"Planta\" ('planta.imagens[1].nome' no "
         "JSON de cores): confira o nome no painel de selecao do programa de apresentacoes. Ele "
         "nao tem nenhuma imagem fora de grupos."},
        {"inside a group", group(pic("Planta")),
         "a imagem \"Planta\" ('planta.imagens[1].nome' no JSON de cores) esta dentro de um grupo "
         "no slide de quinzena do modelo: tire-a do grupo (desagrupe) no programa de "
         "apresentacoes e salve o modelo."},
        {"rotated", pic("Planta", " rot=\"5400000\""),
         "a imagem \"Planta\" ('planta.imagens[1].nome' no JSON de cores) esta girada no slide de "
         "quinzena do modelo: os quadrantes so sao desenhados sobre imagens sem rotacao; desfaca "
         "a rotacao no programa de apresentacoes."},
        {"flipped", pic("Planta", " flipH=\"1\""),
         "a imagem \"Planta\" ('planta.imagens[1].nome' no JSON de cores) esta espelhada no slide "
         "de quinzena do modelo: os quadrantes so sao desenhados sobre imagens que nao estao "
         "espelhadas; desfaca o espelhamento no programa de apresentacoes."},
        {"cropped whole", pic("Planta", "", "<a:srcRect l=\"60000\" r=\"40000\"/>"),
         "a imagem \"Planta\" do slide de quinzena ('planta.imagens[1]' no JSON de cores) nao "
         "mostra nada da planta: a sua largura ou altura no slide e zero, ou o corte tira a "
         "imagem toda."},
        {"as it should be", pic("Planta"), "ok"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plan_outcome(c.shapes, described()), c.message) << c.what;
    }
    EXPECT_EQ(plan_outcome(pic("Planta"), described(), 1e300),
              "o campo 'marcador_fracao' no JSON de cores e grande demais: os marcadores nao "
              "caberiam no slide (valor: 1e+300).");
}

}  // namespace
}  // namespace quinzenas::deck
