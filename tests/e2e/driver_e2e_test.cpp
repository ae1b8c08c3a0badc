// Whole runs of the program up to input discovery: console lines, exit status, files left.
#include <gtest/gtest.h>

#include "e2e/harness.hpp"

namespace quinzenas::test {

namespace {

TEST(DriverRun, NoInputsStopsAtTheColoursFile) {
    Workdir w;
    RunResult r = run_program(w);
    const std::string folder = shown_path(w.dir);
    EXPECT_EQ(r.out, "Pasta de trabalho: " + folder +
                         "\nERRO: nenhum arquivo .json (cores) encontrado na pasta:\n  " + folder +
                         "\nColoque um arquivo .json (cores) nessa pasta e execute novamente.\n" +
                         PROMPT);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 1);
    // files() leaves out the program's copy, so empty means the run created nothing at all.
    EXPECT_TRUE(w.files().empty());
}

// A colours file saved with one extension more (Explorer hides the ".txt"): the stop is followed
// by a line that names it and says what to do.
TEST(DriverRun, AColoursFileWithAnExtensionTooManyIsNamed) {
    Workdir w;
    put_example(w);
    // Only the colours file is renamed; the workbook and the template are in place, so the stop is
    // still about the colours alone.
    std::filesystem::rename(w.path("cores.json"), w.path("cores.json.txt"));
    RunResult r = run_program(w);
    const std::string folder = shown_path(w.dir);
    EXPECT_EQ(r.out, "Pasta de trabalho: " + folder +
                         "\nERRO: nenhum arquivo .json (cores) encontrado na pasta:\n  " + folder +
                         "\nColoque um arquivo .json (cores) nessa pasta e execute novamente."
                         "\nO arquivo cores.json.txt, nessa pasta, so nao foi usado porque o nome "
                         "termina em .txt: renomeie-o para cores.json (o Explorador de Arquivos "
                         "costuma esconder o fim do nome: para ve-lo, marque \"Extensoes de nomes "
                         "de arquivos\" no menu Exibir).\n" +
                         PROMPT);
    EXPECT_EQ(r.status, 1);
    // The renamed file is still there under its old name: the program names it but does not rename
    // it.
    EXPECT_EQ(w.files(),
              (std::vector<std::string>{"cores.json.txt", "modelo.pptx", "planejamento.xlsx"}));
}

TEST(DriverRun, TwoColoursFilesAreListedAndNothingIsWritten) {
    // Brackets, spaces and, on Linux, "*" and "?" are glob wildcards; they appear here inside the
    // listed paths.
    Workdir w(under_wine() ? "obra [v2]" : "obra [v2] *?");  // Windows names hold no "*" or "?"
    w.write("cores.json", "{}");
    w.write("backup.json", "{}");
    w.write("plan.xlsx", "");
    RunResult r = run_program(w);
    // The two candidates are expected in sorted order, backup.json before cores.json.
    EXPECT_EQ(r.out, "Pasta de trabalho: " + shown_path(w.dir) +
                         "\nERRO: mais de um arquivo .json (cores) encontrado na pasta:\n  " +
                         shown_path(w.path("backup.json")) + "\n  " +
                         shown_path(w.path("cores.json")) +
                         "\nDeixe apenas UM arquivo .json (cores) na pasta e execute "
                         "novamente.\n" +
                         PROMPT);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(w.files(), (std::vector<std::string>{"backup.json", "cores.json", "plan.xlsx"}));
}

// A workbook name that starts with "~$" is expected not to count, so the run stops at the
// workbook; the "  cores  :" lines are printed only once all three inputs are found.
TEST(DriverRun, MissingWorkbookPrintsNoInputNames) {
    Workdir w;
    w.write("cores.json", "{}");
    w.write("~$plan.xlsx", "");
    w.write("modelo.pptx", "");
    RunResult r = run_program(w);
    EXPECT_EQ(r.out.find("  cores  :"), std::string::npos);
    EXPECT_NE(r.out.find("ERRO: nenhum arquivo .xlsx (planilha)"), std::string::npos);
    EXPECT_EQ(r.status, 1);
}

// All three inputs are found, so their names come out first; the parse failure then prints only
// "ERRO INESPERADO:" on standard output, its details naming cores.json go to standard error, and
// the earlier output keeps its contents.
TEST(DriverRun, NonJsonColoursFileTakesTheUnexpectedPathAfterTheNames) {
    Workdir w;
    w.write("cores.json", "isto nao e json");
    w.write("plan.xlsx", "");
    w.write("modelo.pptx", "");
    w.write("modelo_ATUALIZADO.pptx", "earlier output");
    RunResult r = run_program(w);
    EXPECT_EQ(r.out, "Pasta de trabalho: " + shown_path(w.dir) +
                         "\n  cores  : cores.json\n  xlsx   : plan.xlsx\n  modelo : modelo.pptx\n"
                         "ERRO INESPERADO:\n" +
                         PROMPT);
    EXPECT_NE(r.err.find("cores.json"), std::string::npos) << r.err;
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(read_file(w.path("modelo_ATUALIZADO.pptx")), "earlier output");
}

}  // namespace
}  // namespace quinzenas::test
