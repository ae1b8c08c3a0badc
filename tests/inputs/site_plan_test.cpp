/*
 * Tests read_site_plan, which reads the "planta" section into a list of plan pictures plus a
 * "conferir" flag. A helper builds one valid picture and changes or drops a single field, so each
 * case tests one fault alone. A missing section gives no pictures. Valid input keeps the pictures
 * in list order, with row labels as the JSON reader orders its keys and the width or height absent
 * when left out. Every fault is a stop whose message names the key path, with list positions
 * counted from 1.
 */
#include "inputs/site_plan.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/outcome.hpp"

namespace quinzenas::inputs {
namespace {

using nlohmann::json;

// One picture of the section, as text, with `field` set to `value` (or left out when `value` is
// empty).
std::string picture(const std::string& field = "", const std::string& value = "") {
    // The base picture is valid on its own, and the fault cases below each change just one of its
    // fields.
    json p = json::parse(R"({"nome": "Planta 1", "largura_px": 1442, "altura_px": 500,
        "primeira_coluna": 1, "colunas_x": [102.1, 152.3, 203.3],
        "linhas_y": {"D": 88.8, "C": 178.3, "B1": 237.7}})");
    // With no field the picture is returned unchanged. An empty value erases the field. Any other
    // value is parsed as JSON text, so a text value needs its own quotes, as in "\"\"".
    if (!field.empty()) {
        if (value.empty()) {
            p.erase(field);
        } else {
            p[field] = json::parse(value);
        }
    }
    return p.dump();
}

std::string read(const std::string& section) {
    // The section is spliced as raw JSON under "planta". The result is the outcome text, which the
    // fault cases compare with the expected message.
    return test::outcome([&] { read_site_plan(json::parse("{\"planta\": " + section + "}")); });
}

TEST(SitePlan, ReadsEachPictureInOrder) {
    // Without a "planta" section the plan holds no pictures.
    EXPECT_TRUE(read_site_plan(json::parse(R"({"marcador_fracao": 0.42})")).pictures.empty());
    // The second picture shows that a fractional height (485.5) and a whole number written as 26.0
    // for the first column are both accepted. Unknown keys are ignored in the picture and in the
    // section alike.
    const std::vector<PlanPicture> got =
        read_site_plan(json::parse(R"({"planta": {"imagens": [)" + picture() +
                                   R"(, {"nome": "Planta 2", "largura_px": 1267,
            "altura_px": 485.5, "primeira_coluna": 26.0, "colunas_x": [83.0, 132.8],
            "linhas_y": {"D": 72.5}, "outro": true}], "outro": 1}})"))
            .pictures;
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].name, "Planta 1");
    EXPECT_EQ(got[0].width_px, 1442);
    EXPECT_EQ(got[0].height_px, 500);
    EXPECT_EQ(got[0].first_col, 1);
    EXPECT_EQ(got[0].col_x, (std::vector<double>{102.1, 152.3, 203.3}));
    // Row labels in the JSON reader's order of keys.
    EXPECT_EQ(got[0].row_y, (std::vector<std::pair<std::string, double>>{
                                {"B1", 237.7}, {"C", 178.3}, {"D", 88.8}}));
    EXPECT_EQ(got[1].name, "Planta 2");
    EXPECT_EQ(got[1].height_px, 485.5);
    EXPECT_EQ(got[1].first_col, 26);
    EXPECT_EQ(got[1].row_y, (std::vector<std::pair<std::string, double>>{{"D", 72.5}}));
}

// The size may be left out, to be read from the picture; "conferir" asks for the check slide.
TEST(SitePlan, SizeLeftOutAndTheCheckSlide) {
    const SitePlan plain =
        read_site_plan(json::parse("{\"planta\": {\"imagens\": [" + picture("largura_px") + "]}}"));
    EXPECT_FALSE(plain.check);
    ASSERT_EQ(plain.pictures.size(), 1u);
    EXPECT_FALSE(plain.pictures[0].width_px);
    EXPECT_EQ(plain.pictures[0].height_px, 500);
    // Each run pairs the JSON literal for "conferir" with the flag it must give, and also drops
    // the height.
    for (const auto& [value, check] : {std::pair{"true", true}, std::pair{"false", false}}) {
        const SitePlan got =
            read_site_plan(json::parse(std::string("{\"planta\": {\"conferir\": ") + value +
                                       ", \"imagens\": [" + picture("altura_px") + "]}}"));
        EXPECT_EQ(got.check, check) << value;
        EXPECT_FALSE(got.pictures[0].height_px);
    }
}

// Every fault of the section's form is a stop naming its key.
TEST(SitePlan, EachFaultIsAStopNamingTheKey) {
    const std::string pic = picture();
    // Positions count from 1, so "imagens[2]" is the second picture. Names must be non-empty and
    // distinct across pictures. Sizes must be above zero, and the first column an integer from 0
    // to 1000000000. "colunas_x" needs at least two finite, strictly rising numbers. "linhas_y"
    // needs at least one label, written in upper-case letters and digits, with a finite number.
    // "conferir" must be a JSON boolean and needs "imagens" beside it.
    const struct {
        std::string section;
        std::string message;
    } cases[] = {
        {"[1, 2]",
         "o campo 'planta' no JSON de cores deve ser um objeto com a lista \"imagens\", como "
         "{\"imagens\": [ ... ]} (valor: [1,2])."},
        {"{}", "falta o campo 'imagens' em \"planta\" no JSON de cores."},
        {R"({"imagens": []})",
         "o campo 'planta.imagens' no JSON de cores deve ser uma lista com uma ou mais imagens, "
         "como [{ ... }, { ... }] (valor: [])."},
        {R"({"imagens": [)" + pic + R"(, "Planta 2"]})",
         "o campo 'planta.imagens[2]' no JSON de cores deve ser um objeto ({ ... }) com os "
         "campos \"nome\", \"largura_px\", \"altura_px\", \"primeira_coluna\", \"colunas_x\" e "
         "\"linhas_y\" (valor: \"Planta 2\")."},
        {R"({"imagens": [)" + picture("colunas_x") + "]}",
         "falta o campo 'colunas_x' em \"planta.imagens[1]\" no JSON de cores."},
        {R"({"imagens": [)" + picture("nome", "\"\"") + "]}",
         "o campo 'planta.imagens[1].nome' no JSON de cores deve ser o nome de uma imagem do "
         "slide de quinzena, como o painel de selecao do programa de apresentacoes o mostra "
         "(valor: \"\")."},
        {R"({"imagens": [)" + pic + "," + pic + "]}",
         "o campo 'planta.imagens[2].nome' no JSON de cores repete o nome \"Planta 1\" de "
         "'planta.imagens[1].nome': cada imagem da planta e outra imagem do slide de quinzena."},
        {R"({"imagens": [)" + picture("largura_px", "0") + "]}",
         "o campo 'planta.imagens[1].largura_px' no JSON de cores deve ser um numero maior que "
         "zero (o tamanho da imagem em pixels) (valor: 0)."},
        {R"({"imagens": [)" + picture("altura_px", "\"500\"") + "]}",
         "o campo 'planta.imagens[1].altura_px' no JSON de cores deve ser um numero maior que "
         "zero (o tamanho da imagem em pixels) (valor: \"500\")."},
        {R"({"imagens": [)" + picture("primeira_coluna", "1.5") + "]}",
         "o campo 'planta.imagens[1].primeira_coluna' no JSON de cores deve ser um numero "
         "inteiro de 0 a 1000000000 (o numero da coluna da grade da primeira posicao de "
         "\"colunas_x\") (valor: 1.5)."},
        {R"({"imagens": [)" + picture("primeira_coluna", "-1") + "]}",
         "o campo 'planta.imagens[1].primeira_coluna' no JSON de cores deve ser um numero "
         "inteiro de 0 a 1000000000 (o numero da coluna da grade da primeira posicao de "
         "\"colunas_x\") (valor: -1)."},
        {R"({"imagens": [)" + picture("colunas_x", "[102.1]") + "]}",
         "o campo 'planta.imagens[1].colunas_x' no JSON de cores deve ser uma lista de pelo "
         "menos duas posicoes x em pixels, uma por coluna da grade, como [102.1, 152.3] (valor: "
         "[102.1])."},
        {R"({"imagens": [)" + picture("colunas_x", "[102.1, null, 1]") + "]}",
         "o campo 'planta.imagens[1].colunas_x[2]' no JSON de cores deve ser um numero finito "
         "(valor: null)."},
        {R"({"imagens": [)" + picture("linhas_y", "{}") + "]}",
         "o campo 'planta.imagens[1].linhas_y' no JSON de cores deve ser um objeto com a "
         "posicao y em pixels de cada linha da grade, como {\"D\": 88.8, \"C\": 178.3} (valor: "
         "{})."},
        {R"({"imagens": [)" + picture("linhas_y", R"({"D": 1, "b1": 2})") + "]}",
         "a linha \"b1\" de 'planta.imagens[1].linhas_y' no JSON de cores nao e escrita como "
         "nos codigos dos quadrantes: use so letras maiusculas e algarismos, como \"B1\"."},
        {R"({"imagens": [)" + picture("linhas_y", R"({"D": true})") + "]}",
         "o campo 'planta.imagens[1].linhas_y.D' no JSON de cores deve ser um numero finito "
         "(valor: true)."},
        // A decimal comma makes two numbers of one, and every later column moves over by one.
        {R"({"imagens": [)" + picture("colunas_x", "[102.1, 152, 3, 203.3]") + "]}",
         "o campo 'planta.imagens[1].colunas_x' no JSON de cores deve ter as posicoes x em "
         "ordem crescente, uma por coluna da grade da esquerda para a direita, mas a coluna 3, "
         "x 3 em 'planta.imagens[1].colunas_x[3]' nao fica a direita da coluna 2, x 152 em "
         "'planta.imagens[1].colunas_x[2]': confira esses numeros (um digito trocado, uma "
         "virgula no lugar do ponto decimal, as colunas listadas da direita para a esquerda)."},
        {R"({"conferir": 1, "imagens": [)" + pic + "]}",
         "o campo 'planta.conferir' no JSON de cores deve ser true (o slide de conferencia da "
         "planta, para conferir a descricao) ou false (valor: 1)."},
        {R"({"conferir": true})",
         "o campo 'planta.conferir' no JSON de cores pede o slide que confere as imagens "
         "descritas em 'planta.imagens', mas falta esse campo: a planta propria do programa (sem "
         "a secao \"planta\") nao precisa de conferencia. Descreva as imagens da planta ou tire "
         "a secao \"planta\"."},
    };
    // In the decimal-comma case the first column is 1, so list position [3] is column 3. Its x of
    // 3 is not right of column 2 at x 152, and that first break in the rise is what the message
    // names.
    for (const auto& c : cases) EXPECT_EQ(read(c.section), c.message) << c.section;
}

}  // namespace
}  // namespace quinzenas::inputs
