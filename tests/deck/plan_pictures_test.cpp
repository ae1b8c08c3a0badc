/*
 * Tests plan_on, which turns the plan pictures named in the colours file into a schedule::Plan
 * read from the fortnight slide, and sized_pictures, which fills in each picture's pixel size from
 * its image in the template. Slides are built from XML snippets by test::slide_doc, or opened from
 * the second example template. test::outcome turns a run into "ok" or the text of the stop it
 * raised, so each case compares a single string. A picture inside a group, a rotated or flipped
 * picture, a picture without an a:xfrm and a crop that hides everything each give their own
 * message naming the colours-file key.
 */
#include "deck/plan_pictures.hpp"

#include <gtest/gtest.h>

#include <string>

#include "deck/deck_fixtures.hpp"
#include "support/files.hpp"
#include "support/fixtures.hpp"
#include "support/outcome.hpp"
#include "support/zip_edit.hpp"

namespace quinzenas::deck {
namespace {

using namespace quinzenas::presentation;

// A top-level picture with the given name, a:xfrm children and crop.
std::string pic(const std::string& name, const std::string& xfrm = "",
                const std::string& crop = "") {
    // The xfrm argument goes inside the a:xfrm start tag, so it carries attributes such as rot or
    // flipH. The crop goes into p:blipFill before a:stretch. Every picture gets the same offset
    // 1000000, 2000000 and the same extent 1000000 x 500000.
    return "<p:pic><p:nvPicPr><p:cNvPr id=\"2\" name=\"" + name +
           "\"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr><p:blipFill><a:blip r:embed=\"rId2\"/>" + crop +
           "<a:stretch><a:fillRect/></a:stretch></p:blipFill><p:spPr><a:xfrm" + xfrm +
           "><a:off x=\"1000000\" y=\"2000000\"/><a:ext cx=\"1000000\" cy=\"500000\"/></a:xfrm>"
           "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></p:spPr></p:pic>";
}

std::string group(const std::string& inner) {
    // Wraps the shapes in a p:grpSp named "Grupo" with an empty p:grpSpPr, so a picture passed in
    // is no longer a top-level shape.
    return "<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"9\" name=\"Grupo\"/><p:cNvGrpSpPr/><p:nvPr/>"
           "</p:nvGrpSpPr><p:grpSpPr/>" +
           inner + "</p:grpSp>";
}

// The picture of the colours file: 1000 x 500 pixels, columns 1 to 3 at x 100, 200, 300, rows
// A and B at y 100 and 300.
std::vector<inputs::PlanPicture> described(const std::string& name = "Planta") {
    return {{name, 1000, 500, 1, {100, 200, 300}, {{"A", 100}, {"B", 300}}}};
}

// Runs plan_on on a slide made of the given shapes and returns "ok" or the message of the stop it
// raised. The marker fraction defaults to the 0.42 that the other calls use.
std::string plan_outcome(const std::string& shapes, const std::vector<inputs::PlanPicture>& p,
                         double marker_frac = 0.42) {
    const package::XmlDoc doc = test::slide_doc(shapes);
    return test::outcome([&] {
        plan_on(Slide{package::PartName("ppt/slides/slide2.xml"), doc.get()}, p, marker_frac);
    });
}

// With no picture described, an empty slide is enough: plan_on returns the built-in plan, whose
// second image sits at schedule::IM2_OFF.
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
    // Only the picture named in described() yields an image; "Outra" comes first on the slide but
    // adds nothing.
    ASSERT_EQ(plan.images.size(), 1u);
    const schedule::Placement& at = plan.images[0].at;
    EXPECT_EQ(at.off.x, 1000000);
    EXPECT_EQ(at.off.y, 2000000);
    EXPECT_EQ(at.ext.w, 1000000);
    EXPECT_EQ(at.ext.h, 500000);
    // Worked example: l 10000 gives 10000 / 100000 = 0.1, t 3246 gives 0.03246, b 1 gives 0.00001,
    // and the absent r attribute gives 0.
    EXPECT_EQ(at.crop_l, 0.1);
    EXPECT_EQ(at.crop_t, 0.03246);
    EXPECT_EQ(at.crop_r, 0.0);
    EXPECT_EQ(at.crop_b, 0.00001);
}

// The picture without its a:xfrm: it takes its place from its layout.
std::string unplaced_pic(const std::string& name) {
    std::string out = pic(name);
    // pic() writes exactly one a:xfrm, so the erase runs from its start tag to the end of its
    // closing tag and leaves p:spPr with only the preset geometry.
    const std::size_t from = out.find("<a:xfrm");
    const std::size_t to = out.find("</a:xfrm>") + std::string_view("</a:xfrm>").size();
    return out.erase(from, to - from);
}

TEST(PlanPictures, EachFaultOfThePictureOnTheSlideIsAStopNamingTheKey) {
    const std::string unplaced =
        "a imagem \"Planta\" ('planta.imagens[1].nome' no JSON de cores) nao tem posicao e tamanho "
        "proprios no slide de quinzena do modelo: mova-a um pouco no programa de apresentacoes e "
        "salve o modelo.";
    // Each case holds a label, the slide's shapes and the expected outcome. "Planta 1" is not
    // taken for "Planta", so the first case lists both pictures the slide has. The key in every
    // message is 'planta.imagens[1]', the first described picture counted from one.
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
        {"no a:xfrm of its own", unplaced_pic("Planta"), unplaced},
        {"a rotation that is no integer", pic("Planta", " rot=\"noventa\""), unplaced},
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
    // A rot that is not an integer gets the same message as a missing a:xfrm. A crop of l 60000
    // plus r 40000 removes 100% of the width, so the picture shows nothing.
    for (const auto& c : cases) {
        EXPECT_EQ(plan_outcome(c.shapes, described()), c.message) << c.what;
    }
    // With a well-formed picture, a marker fraction of 1e300 on its own is a stop, and the message
    // prints the value as 1e+300.
    EXPECT_EQ(plan_outcome(pic("Planta"), described(), 1e300),
              "o campo 'marcador_fracao' no JSON de cores e grande demais: os marcadores nao "
              "caberiam no slide (valor: 1e+300).");
}

// The second example's template: "Bloco Norte" (ppt/media/image1.png) is 1180 x 600 pixels,
// "Bloco Leste" (image2.png) 1242 x 600 and "Bloco Sul" (image3.png) 1335 x 500.
const std::filesystem::path OTHER_SITE = test::example_file("outra-obra/modelo.pptx");

// The colours file's pictures of the second example, with the sizes given.
std::vector<inputs::PlanPicture> other_site(std::optional<double> w1, std::optional<double> h1) {
    // Only the first picture's typed size follows the arguments. "Bloco Sul" always carries a
    // typed height of 500, which the EMF case below pairs with a typed width.
    std::vector<inputs::PlanPicture> p(3);
    p[0] = {"Bloco Norte", w1, h1, 1, {70.5, 150.5}, {{"N", 90.5}}};
    p[1] = {"Bloco Leste", {}, {}, 14, {130, 218}, {{"N", 95}}};
    p[2] = {"Bloco Sul", {}, 500, 27, {90, 218}, {{"N", 100}}};
    return p;
}

std::string sized_outcome(const std::filesystem::path& deck,
                          const std::vector<inputs::PlanPicture>& pictures,
                          std::vector<inputs::PlanPicture>* sized = nullptr) {
    // The presentation lives for the whole lambda, and the sized pictures are moved out only when
    // the caller passes somewhere to put them.
    Presentation prs = open_presentation(deck.string());
    return test::outcome([&] {
        std::vector<inputs::PlanPicture> got = sized_pictures(prs, slide_at(prs, 1), pictures);
        if (sized) *sized = std::move(got);
    });
}

// The size comes from each picture's image; a size typed must be the image's.
TEST(PictureSizes, ReadFromTheImageAndComparedWithTheSizeTyped) {
    std::vector<inputs::PlanPicture> sized;
    // With no size typed, every width and height comes from the PNG parts listed above OTHER_SITE.
    ASSERT_EQ(sized_outcome(OTHER_SITE, other_site({}, {}), &sized), "ok");
    ASSERT_EQ(sized.size(), 3u);
    EXPECT_EQ(sized[0].width_px, 1180);
    EXPECT_EQ(sized[0].height_px, 600);
    EXPECT_EQ(sized[1].width_px, 1242);
    EXPECT_EQ(sized[2].width_px, 1335);
    EXPECT_EQ(sized[2].height_px, 500);
    // A typed size equal to the image's, 1180 x 600, passes.
    EXPECT_EQ(sized_outcome(OTHER_SITE, other_site(1180, 600)), "ok");
    // The width and the height swapped.
    EXPECT_EQ(sized_outcome(OTHER_SITE, other_site(600, 1180)),
              "o campo 'planta.imagens[1].largura_px' no JSON de cores vale 600, mas a imagem "
              "\"Bloco Norte\" (ppt/media/image1.png) tem 1180 x 600 pixels, e nao 600 x 1180: a "
              "imagem foi trocada por outra, ou o tamanho digitado e o da parte recortada, ou a "
              "largura e a altura estao trocadas. O programa le o tamanho da propria imagem: tire "
              "\"largura_px\" e \"altura_px\" de 'planta.imagens[1]', e confira as colunas e "
              "linhas se a imagem mudou.");
    // A picture the slide lacks is left for plan_on to name.
    std::vector<inputs::PlanPicture> missing = other_site({}, {});
    // Renaming the first picture to one the slide lacks is not a stop here; the test's comment
    // leaves that message to plan_on.
    missing[0].name = "Bloco Oeste";
    EXPECT_EQ(sized_outcome(OTHER_SITE, missing), "ok");
}

// A damaged image is a stop naming the picture; an image whose size is not read needs both sizes.
TEST(PictureSizes, DamagedImagesAndImagesOfOtherKinds) {
    const test::TempDir dir;
    const std::string png = test::entry_text(OTHER_SITE, "ppt/media/image2.png");
    const std::string types = test::entry_text(OTHER_SITE, "[Content_Types].xml");
    std::string emf_types = types;
    // The override gives image3.png the image/x-emf content type, and its body is replaced by a
    // four-byte string, so the size cannot be read from it.
    emf_types.insert(emf_types.find("</Types>"),
                     "<Override PartName=\"/ppt/media/image3.png\" ContentType=\"image/x-emf\"/>");
    // Keeping only the first 20 bytes of image2.png leaves a part whose header is not taken as a
    // valid PNG.
    test::write_edited_copy(OTHER_SITE, dir.path("danificada.pptx"),
                            {{"ppt/media/image2.png", png.substr(0, 20)}});
    test::write_edited_copy(OTHER_SITE, dir.path("emf.pptx"),
                            {{"[Content_Types].xml", emf_types},
                             {"ppt/media/image3.png", std::string("\x01\0\0\0", 4)}});
    EXPECT_EQ(sized_outcome(dir.path("danificada.pptx"), other_site({}, {})),
              "a imagem \"Bloco Leste\" ('planta.imagens[2].nome' no JSON de cores) do slide de "
              "quinzena do modelo esta danificada: o cabecalho da sua parte ppt/media/image2.png "
              "nao e de uma imagem PNG valida. Insira a imagem de novo no programa de "
              "apresentacoes.");
    // With no size typed for "Bloco Sul", the stop asks for 'largura_px', since other_site already
    // types its height of 500.
    EXPECT_EQ(sized_outcome(dir.path("emf.pptx"), other_site({}, {})),
              "falta o campo 'largura_px' em \"planta.imagens[3]\" no JSON de cores: o programa "
              "le o tamanho em pixels so de imagens PNG, JPEG, GIF, BMP e TIFF, e a imagem "
              "\"Bloco Sul\" (ppt/media/image3.png) e de outro tipo (EMF, WMF, SVG...); escreva "
              "a sua largura e a sua altura em pixels, como um editor de imagens as mostra.");
    // Typing the width 1335 next to the height 500 from other_site gives both sizes, so the unread
    // image is accepted and the typed width is kept.
    std::vector<inputs::PlanPicture> typed = other_site({}, {});
    typed[2].width_px = 1335;
    std::vector<inputs::PlanPicture> sized;
    EXPECT_EQ(sized_outcome(dir.path("emf.pptx"), typed, &sized), "ok");
    EXPECT_EQ(sized[2].width_px, 1335);
}

}  // namespace
}  // namespace quinzenas::deck
