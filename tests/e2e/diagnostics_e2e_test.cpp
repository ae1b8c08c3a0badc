// What a run says when a fault in the planner's own files sends it down the unexpected path: one
// row per kind of fault. Standard output is the same for every row (the four lines of the inputs,
// then "ERRO INESPERADO:"), and standard error names the place to look: the cell of the workbook
// (Planejamento!C17), the key of the colours file, the part and shape of the template.
//
// A template without a legend group is no fault: the run recolours nothing and succeeds, so it
// has no row here.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "e2e/harness.hpp"

namespace quinzenas::test {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The closing prompt, with its leading newline; every row's standard output must end with exactly
// this text.
const std::string PROMPT = "\nPressione ENTER para sair...";

// The example's colours file with one key set to `value`.
std::string colours_with(const json::json_pointer& key, const json& value) {
    json doc = json::parse(read_file(example_file("cores.json")));
    // Indexing by a JSON pointer reaches nested keys. For example,
    // "/superestrutura/concluido/borda" set to 255 replaces the colour text with a number, which
    // the expected message then quotes as "mas vale 255".
    doc[key] = value;
    // Dumped with an indent of two, as a planner's file would look.
    return doc.dump(2);
}

// One row of the table: a fault, the inputs that produce it, and what standard error must and must
// not hold. The empty strings fall back to the example's files, so a row names only what it
// changes.
struct DiagnosticCase {
    const char* fault;
    std::string workbook;               // a fixture, or empty for the example's workbook
    std::string colours;                // the colours file's text, or empty for the example's
    std::string template_deck;          // a fixture, or empty for the example's template
    // When not empty, this takes precedence over template_deck (see the test below), so a row can
    // hand the program bytes that are not a package at all.
    std::string template_text;          // the template's bytes when it is no fixture at all
    std::vector<std::string> said;      // pieces standard error holds, {folder} for the folder
    std::vector<std::string> not_said;  // pieces it must not hold
};

// Built anew on each call, so the rows that embed the example's colours file read it from disk
// here. A row may expect several pieces of standard error; in the syntax-error row, the second
// piece is the JSON reader's own position text.
std::vector<DiagnosticCase> cases() {
    return {
        {"text in a date column",
         "diagnosticos/datas_em_texto.xlsx",
         "",
         "",
         "",
         {"um valor que nao e data: texto '20/12/2026' na celula Planejamento!D4 (termino da "
          "geotecnia do quadrante 1-2/D-C)\n"
          "Celulas de inicio e termino que nao sao datas (3):\n"
          "  Planejamento!D4: texto '20/12/2026' (termino da geotecnia do quadrante 1-2/D-C)\n"
          "  Planejamento!E6: texto '21/12/2026' (inicio da infraestrutura do quadrante "
          "3-4/D-C)\n"
          "  Planejamento!H6: texto 'a definir' (termino da superestrutura do quadrante "
          "3-4/D-C)\n"},
         {}},
        {"number in a date column",
         "diagnosticos/data_numero.xlsx",
         "",
         "",
         "",
         {"um valor que nao e data: numero 46380 na celula Planejamento!D5 (termino da geotecnia "
          "do quadrante 2-3/D-C)\n"},
         {}},
        {"truth value in a date column",
         "diagnosticos/data_logica.xlsx",
         "",
         "",
         "",
         {"um valor que nao e data: valor logico VERDADEIRO na celula Planejamento!F4 (termino "
          "da infraestrutura do quadrante 1-2/D-C)\n"},
         {}},
        {"zero and FALSE as starts, met while drawing",
         "diagnosticos/data_zero.xlsx",
         "",
         "",
         "",
         {"o inicio de uma atividade nao e uma data: numero 0 na celula Planejamento!C5 (inicio "
          "da geotecnia do quadrante 2-3/D-C)\n"
          "Celulas de inicio e termino que nao sao datas (2):\n"
          "  Planejamento!C5: numero 0 (inicio da geotecnia do quadrante 2-3/D-C)\n"
          "  Planejamento!G6: valor logico FALSO (inicio da superestrutura do quadrante "
          "3-4/D-C)\n"},
         {}},
        {"column outside the grid on the first picture",
         "diagnosticos/grade_coluna_esquerda.xlsx",
         "",
         "",
         "",
         {"coluna 0 nao existe na imagem im1 (a planta de cima, a esquerda: primeira imagem do "
          "slide de quinzena, colunas 1 a 26); ela foi procurada para o quadrante 0-2/B-A da "
          "celula Planejamento!B5 (linha 5 da planilha)\n"},
         {"Quadrantes desenhados"}},
        {"column outside the grid on the second picture",
         "diagnosticos/grade_coluna_direita.xlsx",
         "",
         "",
         "",
         {"coluna 25 nao existe na imagem im2 (a planta de baixo, a direita: segunda imagem do "
          "slide de quinzena, colunas 26 a 48); ela foi procurada para o quadrante 25-27/A1-A da "
          "celula Planejamento!B5 (linha 5 da planilha)\n"},
         {}},
        {"row label not on the grid",
         "diagnosticos/grade_linha.xlsx",
         "",
         "",
         "",
         {"linha 'E' nao existe na imagem im1 (a planta de cima, a esquerda: primeira imagem do "
          "slide de quinzena, colunas 1 a 26); ela foi procurada para o quadrante 3-4/E-D da "
          "celula Planejamento!B5 (linha 5 da planilha)\n"},
         {}},
        {"two drawn quadrants outside the grid, one never drawn",
         "diagnosticos/grade_dois_quadrantes.xlsx",
         "",
         "",
         "",
         {"linha 'X' nao existe na imagem im2 (a planta de baixo, a direita: segunda imagem do "
          "slide de quinzena, colunas 26 a 48); ela foi procurada para o quadrante 30-31/X-A da "
          "celula Planejamento!B5 (linha 5 da planilha)\n"
          "Quadrantes desenhados que a grade das plantas nao tem (2):\n"
          "  Planejamento!B5: quadrante 30-31/X-A, na planta de baixo, a direita: linha 'X' nao "
          "existe na imagem im2\n"
          "  Planejamento!B6: quadrante 0-1/D-C, na planta de cima, a esquerda: coluna 0 nao "
          "existe na imagem im1\n"},
         {"49-50"}},
        {"workbook without the sheet",
         "sem_planejamento.xlsx",
         "",
         "",
         "",
         {"a planilha nao tem a aba \"Planejamento\""},
         {}},
        {"colours file with a syntax error",
         "",
         "{\n  \"quinzena\": {\"duracao_dias\": 14},\n  \"geotecnia\": {\"andamento\": {, }}\n}\n",
         "",
         "",
         {"o arquivo de cores nao e um JSON valido: {folder}cores.json: o texto deixa de seguir as "
          "regras do JSON na linha 3, coluna 31 (confira virgulas, aspas, chaves e colchetes ate "
          "esse ponto); o leitor de JSON diz: ",
          "line 3, column 31"},
         {}},
        {"colours file saved as ANSI (Windows-1252)",
         "",
         "{\n  \"obra\": \"Funda\xE7\xE3o\"," + read_file(example_file("cores.json")).substr(1),
         "",
         "",
         {"o arquivo de cores nao esta em UTF-8: {folder}cores.json: o byte 0xE7 na linha 2, "
          "coluna 17 nao forma um caractere UTF-8 (o arquivo foi salvo em outra codificacao, "
          "como ANSI ou Windows-1252, talvez por causa de um acento); abra-o no Bloco de Notas, "
          "escolha Arquivo > Salvar como, em Codificacao escolha \"UTF-8\" (e nao \"UTF-8 com "
          "BOM\" nem \"ANSI\"), salve e execute novamente\n"},
         {"JSON", "virgulas"}},
        {"colours file with a byte-order mark",
         "",
         "\xEF\xBB\xBF" + read_file(example_file("cores.json")),
         "",
         "",
         {"o arquivo de cores comeca com uma marca de ordem de bytes (BOM): {folder}cores.json: "
          "ele deve ser salvo em UTF-8 sem essa marca; abra-o no Bloco de Notas, escolha Arquivo "
          "> Salvar como, em Codificacao escolha \"UTF-8\" (e nao \"UTF-8 com BOM\""},
         {}},
        {"whole number of the wrong kind",
         "",
         colours_with(json::json_pointer("/quinzena/duracao_dias"), "catorze"),
         "",
         "",
         {"a chave quinzena.duracao_dias do arquivo de cores deve ser um numero inteiro, mas vale "
          "\"catorze\"\n"},
         {}},
        {"number of the wrong kind",
         "",
         colours_with(json::json_pointer("/geotecnia/andamento/alpha_preenchimento"), "metade"),
         "",
         "",
         {"a chave geotecnia.andamento.alpha_preenchimento do arquivo de cores deve ser um "
          "numero, mas vale \"metade\"\n"},
         {}},
        {"date of the wrong kind",
         "",
         colours_with(json::json_pointer("/quinzena/data_inicio"), "14/12/2026"),
         "",
         "",
         {"a chave quinzena.data_inicio do arquivo de cores deve ser uma data no formato "
          "AAAA-MM-DD (como 2026-12-14), mas vale \"14/12/2026\"\n"},
         {}},
        {"colour of the wrong kind",
         "",
         colours_with(json::json_pointer("/superestrutura/concluido/borda"), 255),
         "",
         "",
         {"a chave superestrutura.concluido.borda do arquivo de cores deve ser um texto com uma "
          "cor (como \"#FF8800\"), mas vale 255\n"},
         {}},
        {"section that is no object",
         "",
         colours_with(json::json_pointer("/infraestrutura"), json::array({"verde"})),
         "",
         "",
         {"a chave infraestrutura do arquivo de cores deve ser um objeto ({ ... }), mas vale "
          "[\"verde\"]\n"},
         {}},
        {"template that is no zip",
         "",
         "",
         "",
         "isto nao e um pacote zip",
         {"o arquivo nao e um pacote zip, como todo .pptx e .xlsx e: talvez esteja corrompido ou "
          "seja de outro tipo com a extensao trocada: nao foi possivel abrir {folder}modelo.pptx: "
          "Not a zip archive\n"},
         {}},
        {"template without the title box",
         "",
         "",
         "modelo_sem_titulo.pptx",
         "",
         {"titulo (CaixaDeTexto 5) nao encontrado no slide-modelo: nenhuma forma da parte "
          "ppt/slides/slide2.xml do modelo (o slide de quinzena) se chama \"CaixaDeTexto 5\" fora "
          "de grupos (ha uma dentro do grupo 'Grupo Titulo', que nao conta)\n"},
         {}},
    };
}

// Replaces every "{folder}" in a piece with the folder as the program shows it. For example,
// "{folder}cores.json" with folder "/tmp/w/" becomes "/tmp/w/cores.json".
std::string replace_folder(std::string text, const std::string& folder) {
    const std::string mark = "{folder}";
    // Each pass searches again from the start, because the replacement changes the positions after
    // it.
    for (std::size_t at; (at = text.find(mark)) != std::string::npos;) {
        text.replace(at, mark.size(), folder);
    }
    return text;
}

// Each row runs the program in a fresh folder holding only the three inputs, then checks four
// things. The run fails with status 1. Standard output is the same fixed text for every row.
// Standard error starts with the common instruction and contains each expected piece. The folder
// holds nothing new afterwards.
TEST(Diagnostics, FaultsInThePlannersFilesNameThePlace) {
    for (const DiagnosticCase& c : cases()) {
        SCOPED_TRACE(c.fault);
        // A new Workdir per row, so no output or leftover file of one row can change the next.
        Workdir w;
        // An empty colours text means the example's file is copied unchanged; otherwise the row's
        // text is written as is, including deliberately broken bytes such as a byte-order mark or
        // Windows-1252 letters.
        if (c.colours.empty()) {
            w.copy_in(example_file("cores.json"), "cores.json");
        } else {
            w.write("cores.json", c.colours);
        }
        // The workbook fixtures are looked up by relative name (for instance
        // "diagnosticos/data_numero.xlsx") and always land under the name the program looks for.
        w.copy_in(c.workbook.empty() ? example_file("planejamento.xlsx") : fixture(c.workbook),
                  "planejamento.xlsx");
        // Raw bytes win over a fixture deck, so the "no zip" row reaches the zip reader's own "Not
        // a zip archive" message.
        if (!c.template_text.empty()) {
            w.write("modelo.pptx", c.template_text);
        } else {
            w.copy_in(
                c.template_deck.empty() ? example_file("modelo.pptx") : fixture(c.template_deck),
                "modelo.pptx");
        }
        // Stdin handling is left to the harness; the expected output shows the run reached the
        // closing prompt.
        const RunResult r = run_program(w);
        EXPECT_EQ(r.status, 1);
        // Compared whole, not searched: the fault must not leak into standard output, which lists
        // only the folder and the three inputs before "ERRO INESPERADO:".
        EXPECT_EQ(r.out, "Pasta de trabalho: " + shown_path(w.dir) +
                             "\n  cores  : cores.json\n  xlsx   : planejamento.xlsx\n"
                             "  modelo : modelo.pptx\nERRO INESPERADO:\n" +
                             PROMPT);
        // Every fault, whether in a cell, a key or a file, shares this opening line before its own
        // detail.
        EXPECT_TRUE(
            r.err.starts_with("Corrija o que a linha abaixo aponta (a celula, a chave ou "
                              "o arquivo) e execute novamente:\n"))
            << r.err;
        // Showing a child path and dropping its one-letter name yields the folder with the
        // separator the program prints after it. For example, "/tmp/w/x" becomes "/tmp/w/", so
        // "{folder}modelo.pptx" matches however shown_path writes paths.
        const std::string folder = shown_path(w.dir / "x");
        for (const std::string& piece : c.said) {
            const std::string text = replace_folder(piece, folder.substr(0, folder.size() - 1));
            // On a miss, the message shows the expected piece, a separator line and then the whole
            // of standard error, so the nearest wording can be compared by eye.
            EXPECT_NE(r.err.find(text), std::string::npos) << text << "\n---\n" << r.err;
        }
        // The pieces that must not appear guard against a second, wrong explanation being printed.
        // For example, the encoding row must not also call the file invalid JSON, and the grid row
        // must not list drawn quadrants.
        for (const std::string& piece : c.not_said) {
            EXPECT_EQ(r.err.find(piece), std::string::npos) << piece << "\n---\n" << r.err;
        }
        // Only the three inputs remain: a failed run writes no modelo_ATUALIZADO.pptx and leaves
        // no temporary file in the folder.
        EXPECT_EQ(w.files(),
                  (std::vector<std::string>{"cores.json", "modelo.pptx", "planejamento.xlsx"}));
    }
}

}  // namespace
}  // namespace quinzenas::test
