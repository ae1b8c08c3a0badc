// Inputs made to cost what they claim rather than what they need, or to push a bound (see
// tests/fixtures/make_bounded.py): each run ends in its clear message or a valid deck, quickly,
// keeping the earlier output and leaving no file behind; every message it prints is short and
// holds no control character.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>

#include "check/package_check.hpp"
#include "e2e/harness.hpp"

namespace quinzenas::test {

namespace {

// One run: which inputs replace the example's, the exit status expected, and the fragments each
// output stream must contain.
struct BoundCase {
    const char* what;
    std::string colours;        // in tests/fixtures/limites, or empty for the example's
    std::string workbook;       // likewise
    std::string template_deck;  // likewise
    int status;
    std::vector<std::string> out;  // pieces standard output holds
    std::vector<std::string> err;  // pieces standard error holds
};

const BoundCase CASES[] = {
    {"a mistyped year in an end date",
     "",
     "ano_2326.xlsx",
     "",
     1,
     {"ERRO: o calendario teria 7807 quinzenas de 14 dias, mais que o limite de 2000: a data "
      "mais tarde da planilha e 01/03/2326, na celula Planejamento!H5 (termino da superestrutura "
      "do quadrante 3-4/C-B1). Confira o ano dessa data.\n"},
     {}},
    {"the calendar's last day as an end date",
     "",
     "ano_9999.xlsx",
     "",
     1,
     {"ERRO: o calendario teria ",
      "31/12/9999, na celula Planejamento!F6 (termino da "
      "infraestrutura do quadrante 5-6/B1-B)"},
     {}},
    {"the first period in year 1",
     "cores_inicio_ano_1.json",
     "",
     "",
     1,
     {"a primeira quinzena comeca em 01/01/1 (chave quinzena.data_inicio do arquivo de cores)"},
     {}},
    {"two million shared strings",
     "",
     "textos_compartilhados.xlsx",
     "",
     1,
     {"ERRO INESPERADO:\n"},
     {"textos compartilhados demais em \"xl/sharedStrings.xml\""}},
    {"a cell longer than a spreadsheet program allows",
     "",
     "celula_longa.xlsx",
     "",
     1,
     {"ERRO INESPERADO:\n"},
     {"texto longo demais (40000 caracteres; uma celula tem no maximo 32767) \"" +
      std::string(80, 'x') +
      "[...]\" (cortado: 40000 caracteres) na celula Planejamento!C4 (inicio da geotecnia) de "}},
    {"twenty-four date cells of long texts",
     "",
     "datas_textos_longos.xlsx",
     "",
     1,
     {"ERRO INESPERADO:\n"},
     {"texto '" + std::string(80, 'y') +
          "[...]' (cortado: 32767 caracteres) na celula "
          "Planejamento!C4",
      "\n  e mais 4"}},
    {"escaped control characters in a date cell",
     "",
     "escapes_de_controle.xlsx",
     "",
     1,
     {"ERRO INESPERADO:\n"},
     {"texto '\\x1B[2J\\x1B[31mvermelho\\x07' na celula Planejamento!D4"}},
    {"a NUL in a colour",
     "cores_nul.json",
     "",
     "",
     1,
     {"ERRO: cor invalida 'FF\\x008800' no campo 'preenchimento' em \"geotecnia.andamento\" no "
      "JSON de cores (use 6 digitos hexadecimais, como FF8800).\n"},
     {}},
    {"a fortnight slide that claims 20 MB",
     "",
     "",
     "slide_enorme.pptx",
     1,
     {"ERRO INESPERADO:\n"},
     {"parte grande demais em ", "\"ppt/slides/slide2.xml\" diz ter 2098"}},
    {"a picture whose stored CRC is wrong",
     "",
     "",
     "imagem_crc_errado.pptx",
     1,
     {"ERRO: a parte \"ppt/media/image1.png\" de ", " esta danificada"},
     {}},
    {"shape ids up to the largest", "", "", "ids_no_limite.pptx", 0, {"\nOK! Gerado: "}, {}},
};

// An empty name picks the example file named by `example`; any other name is taken from the
// limites fixtures.
std::string input(const std::string& name, const char* example) {
    return name.empty() ? example_file(example).string() : fixture("limites/" + name).string();
}

// True for any byte below 0x20 other than newline, or for DEL. The cast keeps bytes from 0x80 up,
// as in UTF-8 text, from counting as negative and being flagged.
bool has_control_characters(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const unsigned char u = static_cast<unsigned char>(c);
        return (u < 0x20 && c != '\n') || u == 0x7F;
    });
}

TEST(BoundedInputs, EndInAClearMessageOrAValidDeck) {
    for (const BoundCase& c : CASES) {
        SCOPED_TRACE(c.what);
        // Each case gets its own working folder, so one case cannot leave files for the next.
        Workdir w;
        w.copy_in(input(c.colours, "cores.json"), "cores.json");
        w.copy_in(input(c.workbook, "planejamento.xlsx"), "planejamento.xlsx");
        w.copy_in(input(c.template_deck, "modelo.pptx"), "modelo.pptx");
        // An earlier output whose content a failing run must leave untouched.
        w.write("modelo_ATUALIZADO.pptx", "earlier");
        const RunResult r = run_program(w);
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        for (const std::string& piece : c.out) {
            EXPECT_NE(r.out.find(piece), std::string::npos) << piece << "\n---\n" << r.out;
        }
        for (const std::string& piece : c.err) {
            EXPECT_NE(r.err.find(piece), std::string::npos) << piece << "\n---\n" << r.err;
        }
        // Both streams together stay under 8000 bytes, so an oversized input is never echoed
        // whole.
        EXPECT_LT(r.out.size() + r.err.size(), 8000u);
        EXPECT_FALSE(has_control_characters(r.out + r.err)) << r.out << r.err;
        // Exactly the three inputs and the output remain: no temporary file is left, whether the
        // run succeeded or failed.
        EXPECT_EQ(w.files(),
                  (std::vector<std::string>{"cores.json", "modelo.pptx", "modelo_ATUALIZADO.pptx",
                                            "planejamento.xlsx"}));
        // Only a successful run replaces the output, and then that output must pass the package
        // check.
        if (c.status == 0) {
            expect_clean_package(w.path("modelo_ATUALIZADO.pptx").string());
        } else {
            EXPECT_EQ(read_file(w.path("modelo_ATUALIZADO.pptx")), "earlier");
        }
    }
}

// A file-size limit fails the save like a full disk: the unexpected path, not a killed program.
TEST(BoundedInputs, AFileSizeLimitIsAWriteFailure) {
    if (under_wine()) {
        GTEST_SKIP() << "under Wine a file-size limit would bind Wine and its server as well";
    }
    Workdir w;
    put_example(w);
    w.write("modelo_ATUALIZADO.pptx", "earlier");
    // With SIGXFSZ at its default action, a write past the limit would end the process by signal.
    // The expected status 1 and unexpected-error message require the run to report it as a failed
    // write instead.
    const RunResult r = run_program(w, [] {
        ::signal(SIGXFSZ, SIG_DFL);  // as a shell leaves it
        // Both the soft and the hard limit are 8000 bytes, so the deck cannot be written in full.
        rlimit lim{8000, 8000};
        ::setrlimit(RLIMIT_FSIZE, &lim);
    });
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("ERRO INESPERADO:\n"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("nao foi possivel gravar "), std::string::npos) << r.err;
    // The earlier output survives the failed save.
    EXPECT_EQ(read_file(w.path("modelo_ATUALIZADO.pptx")), "earlier");
    // Four files: the inputs plus the earlier output, with no partial temporary file.
    EXPECT_EQ(w.files().size(), 4u);
}

}  // namespace
}  // namespace quinzenas::test
