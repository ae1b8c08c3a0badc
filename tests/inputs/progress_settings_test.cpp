/*
 * Tests read_progress_settings, which reads the "realizado" section. The section must hold a
 * status date, and may also hold a first column letter and the colours for late work, each
 * defaulting when left out. Every malformed value is a stop whose message names the key.
 * add_late_colours then copies one fill, border and alpha set into the colour tables under the
 * late status for every activity.
 */
#include "inputs/progress_settings.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/dates.hpp"
#include "support/outcome.hpp"

namespace quinzenas::inputs {
namespace {

using nlohmann::json;
using test::ymd;

TEST(ProgressSettings, NoneWithoutTheSectionAndDefaultsBesideTheStatusDate) {
    // With no "realizado" section the result is empty, whatever other sections the document holds.
    EXPECT_FALSE(read_progress_settings(json::parse(R"({"quinzena": {}})")));
    const auto s =
        read_progress_settings(json::parse(R"({"realizado": {"data_corte": "2027-01-20"}})"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->status_date, ymd(2027, 1, 20));
    // Column numbers count from A = 1, so the default 9 is column I.
    EXPECT_EQ(s->first_column, 9u);
    EXPECT_EQ(s->late.fill, "D7263D");
    EXPECT_EQ(s->late.border, "7A0F1E");
    EXPECT_EQ(s->late.alpha, 70000);

    // The compact date "20270120" is accepted like "2027-01-20". Column letters may be lower case:
    // "ab" is 1 × 26 + 2 = 28. The alpha may be given as numeric text.
    const auto t = read_progress_settings(json::parse(
        R"({"realizado": {"data_corte": "20270120", "primeira_coluna": "ab",
            "atrasado": {"preenchimento": "#ff0000", "alpha_preenchimento": "50"}}})"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->status_date, ymd(2027, 1, 20));
    EXPECT_EQ(t->first_column, 28u);
    // The leading '#' is dropped and the hex digits are upper-cased. The border, left out, keeps
    // its default.
    EXPECT_EQ(t->late.fill, "FF0000");
    EXPECT_EQ(t->late.border, "7A0F1E");
    // The alpha is read as a percentage and stored times 1000, so "50" becomes 50000 and the
    // default is 70000 for 70%.
    EXPECT_EQ(t->late.alpha, 50000);
}

TEST(ProgressSettings, EveryFaultIsAStopNamingItsKey) {
    // A null `message` marks a case that only has to be refused as a bad 'primeira_coluna'. The
    // full text is not fixed for these: a bare number (9), a letter past the allowed range
    // ("XFA"), and a letter with a row digit ("I1").
    struct Case {
        const char* section;
        const char* message;
    } cases[] = {
        {R"([1])",
         "a chave realizado do arquivo de cores deve ser um objeto ({ ... }) com \"data_corte\", "
         "como {\"data_corte\": \"2027-01-20\"}, mas vale [1]."},
        {R"({"primeira_coluna": "I"})",
         "falta o campo 'data_corte' em \"realizado\" no JSON de cores (a data da situacao da "
         "obra, como \"2027-01-20\")."},
        {R"({"data_corte": "20/01/2027"})",
         "a chave realizado.data_corte do arquivo de cores deve ser uma data no formato "
         "AAAA-MM-DD (como 2026-12-14), mas vale \"20/01/2027\"."},
        {R"({"data_corte": 20270120})",
         "a chave realizado.data_corte do arquivo de cores deve ser uma data no formato "
         "AAAA-MM-DD (como 2026-12-14), mas vale 20270120."},
        {R"({"data_corte": "2027-01-20", "primeira_coluna": "H"})",
         "o campo 'primeira_coluna' em \"realizado\" no JSON de cores deve ser a letra de uma "
         "coluna da aba \"Planejamento\" depois de H, como \"I\" (a primeira de seis colunas com "
         "o inicio e o termino realizados da geotecnia, da infraestrutura e da superestrutura, "
         "ate XEY), mas vale \"H\"."},
        {R"({"data_corte": "2027-01-20", "primeira_coluna": 9})", nullptr},
        {R"({"data_corte": "2027-01-20", "primeira_coluna": "XFA"})", nullptr},
        {R"({"data_corte": "2027-01-20", "primeira_coluna": "I1"})", nullptr},
        {R"({"data_corte": "2027-01-20", "atrasado": "#FF0000"})",
         "a chave realizado.atrasado do arquivo de cores deve ser um objeto ({ ... }) com "
         "\"preenchimento\", \"borda\" e \"alpha_preenchimento\", mas vale \"#FF0000\"."},
        {R"({"data_corte": "2027-01-20", "atrasado": {"borda": "RED"}})",
         "cor invalida 'RED' no campo 'borda' em \"realizado.atrasado\" no JSON de cores (use 6 "
         "digitos hexadecimais, como FF8800)."},
        {R"({"data_corte": "2027-01-20", "atrasado": {"preenchimento": 16711680}})",
         "a chave realizado.atrasado.preenchimento do arquivo de cores deve ser um texto com uma "
         "cor (como \"#FF8800\"), mas vale 16711680."},
        {R"({"data_corte": "2027-01-20", "atrasado": {"alpha_preenchimento": 170}})",
         "o campo 'alpha_preenchimento' em \"realizado.atrasado\" no JSON de cores deve estar "
         "entre 0 e 100 (valor: 170)."},
        {R"({"data_corte": "2027-01-20", "atrasado": {"alpha_preenchimento": "muito"}})",
         "a chave realizado.atrasado.alpha_preenchimento do arquivo de cores deve ser um numero, "
         "mas vale \"muito\"."},
    };
    for (const Case& c : cases) {
        // Each section is spliced as raw JSON text under "realizado", so arrays and numbers reach
        // the reader as they are.
        const json doc = json::parse(std::string(R"({"realizado": )") + c.section + "}");
        const std::string got = test::outcome([&] { read_progress_settings(doc); });
        if (c.message) {
            EXPECT_EQ(got, c.message) << c.section;
        } else {
            // starts_with checks only the opening words, which name the key and the section.
            EXPECT_TRUE(got.starts_with("o campo 'primeira_coluna' em \"realizado\"")) << got;
        }
    }
}

TEST(ProgressSettings, LateColoursGoToEveryActivity) {
    ColourTables t;
    // Fill, border and alpha, in that order.
    add_late_colours(t, {"AA0000", "550000", 70000});
    for (const core::Activity a : {core::Activity::geo, core::Activity::inf, core::Activity::sup}) {
        // Each key pairs an activity with the late status, and all three activities must get the
        // same set.
        const core::ColourKey key{a, core::Status::atrasado};
        EXPECT_EQ(t.color_hex.at(key), "AA0000");
        EXPECT_EQ(t.border_hex.at(key), "550000");
        EXPECT_EQ(t.alpha_drawing_st.at(key), 70000);
    }
}

}  // namespace
}  // namespace quinzenas::inputs
