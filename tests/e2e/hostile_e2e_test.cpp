// Hostile inputs: entities and DTDs, zips that lie or are cut short. Each run ends through the
// unexpected-error path, quickly, reading nothing outside the package and writing nothing.
#include <gtest/gtest.h>

#include "e2e/harness.hpp"

namespace quinzenas::test {

namespace {

namespace fs = std::filesystem;

struct HostileCase {
    const char* file;        // in tests/fixtures/hostile
    bool is_template;        // else it is the workbook
    const char* diagnostic;  // a piece of what standard error must say
};

const HostileCase CASES[] = {
    {"modelo_entidades.pptx", true, "DOCTYPE"},
    {"modelo_entidade_externa.pptx", true, "DOCTYPE"},
    {"planilha_entidades.xlsx", false, "DOCTYPE"},
    {"planilha_entidade_externa.xlsx", false, "DOCTYPE"},
    {"modelo_tamanho_falso.pptx", true, "modelo.pptx"},
    {"modelo_truncado.pptx", true, "modelo.pptx"},
    {"modelo_nomes_repetidos.pptx", true, "modelo.pptx"},
    {"modelo_ponto_ponto.pptx", true, "nome de parte invalido"},
};

TEST(HostileInputs, EndOnTheUnexpectedPathAndWriteNothing) {
    for (const HostileCase& c : CASES) {
        SCOPED_TRACE(c.file);
        Workdir w;
        w.copy_in(example_file("cores.json"), "cores.json");
        w.copy_in(c.is_template ? example_file("planejamento.xlsx")
                                : fixture("hostile/" + std::string(c.file)),
                  "planejamento.xlsx");
        w.copy_in(
            c.is_template ? fixture("hostile/" + std::string(c.file)) : example_file("modelo.pptx"),
            "modelo.pptx");
        w.write("modelo_ATUALIZADO.pptx", "earlier");
        RunResult r = run_program(w);
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_NE(r.out.find("\nERRO INESPERADO:\n"), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(c.diagnostic), std::string::npos) << r.err;
        EXPECT_EQ(read_file(w.path("modelo_ATUALIZADO.pptx")), "earlier");
        EXPECT_EQ(w.files(),
                  (std::vector<std::string>{"cores.json", "modelo.pptx", "modelo_ATUALIZADO.pptx",
                                            "planejamento.xlsx"}));
        EXPECT_FALSE(fs::exists(w.dir.parent_path() / "fora.txt"));
        EXPECT_FALSE(fs::exists(w.dir.parent_path().parent_path() / "fora.txt"));
    }
}

}  // namespace
}  // namespace quinzenas::test
