/*
 * Tests read_curve_settings on small JSON documents. Without the "curva_s" key it gives no
 * settings. With the key, the title and all three weights take their defaults for whatever is left
 * out, and unknown keys are passed over. Each malformed value raises a stop whose text names the
 * dotted key and echoes the value.
 */
#include "inputs/curve_settings.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/outcome.hpp"

namespace quinzenas::inputs {
namespace {

using nlohmann::json;

TEST(CurveSettings, AbsentWithoutTheKeyDefaultsForWhatItLeavesOut) {
    // Other keys in the document do not matter: with no "curva_s" the result is an empty optional.
    EXPECT_FALSE(read_curve_settings(json::parse(R"({"marcador_fracao": 0.42})")));

    const std::optional<CurveSettings> defaults =
        read_curve_settings(json::parse(R"({"curva_s": {}})"));
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->title, "Curva S - avanco fisico");
    // An empty section still yields settings, with the weights in activity order, each defaulting
    // to 1.
    EXPECT_EQ(defaults->weights, (std::array<double, 3>{1, 1, 1}));

    const std::optional<CurveSettings> given = read_curve_settings(json::parse(
        R"({"curva_s": {"titulo": "Avanco", "pesos": {"geotecnia": 0, "superestrutura": 2.5},
            "outro": 1}})"));
    // Geotechnics given as 0 is accepted because another weight stays above zero. Infrastructure,
    // left out, keeps its default of 1, and the unknown "outro" key is ignored.
    ASSERT_TRUE(given);
    EXPECT_EQ(given->title, "Avanco");
    EXPECT_EQ(given->weight(core::Activity::geo), 0);
    EXPECT_EQ(given->weight(core::Activity::inf), 1);
    EXPECT_EQ(given->weight(core::Activity::sup), 2.5);
}

// Every fault of the section is a stop naming its key.
TEST(CurveSettings, EachFaultIsAStopNamingTheKey) {
    // Each case puts the text in `section` as the value of "curva_s", and `message` is the exact
    // text expected from the stop.
    const struct {
        std::string section;
        std::string message;
    } cases[] = {
        {"true",
         "o campo 'curva_s' no JSON de cores deve ser um objeto ({ ... }), como {} (valor: "
         "true)."},
        {R"({"titulo": 7})",
         "o campo 'curva_s.titulo' no JSON de cores deve ser um texto (o titulo do slide da "
         "curva S) (valor: 7)."},
        {R"({"titulo": "a\u0001b"})",
         "o campo 'curva_s.titulo' no JSON de cores deve ser um texto (o titulo do slide da "
         "curva S) sem caracteres de controle (valor: \"a\\u0001b\")."},
        {R"({"pesos": [1, 1, 1]})",
         "o campo 'curva_s.pesos' no JSON de cores deve ser um objeto ({ ... }) (valor: "
         "[1,1,1])."},
        {R"({"pesos": {"geotecnia": -1}})",
         "o campo 'curva_s.pesos.geotecnia' no JSON de cores deve ser um numero finito maior ou "
         "igual a zero (valor: -1)."},
        {R"({"pesos": {"infraestrutura": "2"}})",
         "o campo 'curva_s.pesos.infraestrutura' no JSON de cores deve ser um numero finito "
         "maior ou igual a zero (valor: \"2\")."},
        {R"({"pesos": {"geotecnia": 0, "infraestrutura": 0, "superestrutura": 0}})",
         "os pesos de 'curva_s.pesos' no JSON de cores sao todos zero: de peso maior que zero a "
         "pelo menos uma atividade (geotecnia, infraestrutura, superestrutura)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        EXPECT_EQ(test::outcome([&] {
                      // The section is spliced in as raw JSON text, so "true" and arrays test
                      // wrong types as well as wrong values.
                      read_curve_settings(json::parse("{\"curva_s\": " + c.section + "}"));
                  }),
                  c.message);
    }
    // A weight the JSON reader cannot give (infinite) is refused all the same.
    json doc = json::parse(R"({"curva_s": {"pesos": {}}})");
    // Assigning a double straight into the parsed tree puts in a value that parsing text could not
    // produce.
    doc["curva_s"]["pesos"]["superestrutura"] = std::numeric_limits<double>::infinity();
    // Only the first 45 characters are compared, enough to show that the stop names
    // 'curva_s.pesos.superestrutura'.
    EXPECT_EQ(test::outcome_kind([&] { read_curve_settings(doc); }).substr(0, 45),
              "o campo 'curva_s.pesos.superestrutura' no JSO");
}

}  // namespace
}  // namespace quinzenas::inputs
