// Whole runs that touch the system's edges: names with accents and spaces in the working folder
// and the inputs, and the Windows build's deck against the Linux build's.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "e2e/harness.hpp"
#include "package/xml.hpp"
#include "package/zip.hpp"

namespace quinzenas::test {

using namespace quinzenas::package;

namespace {

namespace fs = std::filesystem;

std::string replace_all(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size()) {
        s.replace(at, from.size(), to);
    }
    return s;
}

TEST(PlatformRun, AccentsAndSpacesInTheFolderAndTheInputNames) {
    Workdir w("Sao Joao \xC3\xA7\xC3\xA3");  // "Sao Joao çã"
    const std::string workbook = "cronograma \xC3\xA7\xC3\xA3.xlsx";
    const std::string deck = "modelo \xC3\xA7\xC3\xA3o.pptx";
    const std::string output = "modelo \xC3\xA7\xC3\xA3o_ATUALIZADO.pptx";
    put_example(w, "", workbook, deck);
    RunResult r = run_program(w);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.out.starts_with(
        "Pasta de trabalho: " + shown_path(w.dir) +
        "\n  cores  : cores.json\n  xlsx   : " + workbook + "\n  modelo : " + deck +
        "\n\nOK! Gerado: " + shown_path(w.path(output)) + "\nTotal de slides: "))
        << r.out;
    EXPECT_TRUE(r.out.ends_with("\n" + PROMPT)) << r.out;
    EXPECT_EQ(w.files(), (std::vector<std::string>{"cores.json", workbook, deck, output}));
    EXPECT_TRUE(find_entry(open_zip(w.path(output).string()), "ppt/presentation.xml"));
}

TEST(PlatformRun, CompetingAccentedNamesAreListedInCodePointOrder) {
    Workdir w("Sao Joao \xC3\xA7\xC3\xA3");
    w.copy_in(example_file("cores.json"), "cores.json");
    const std::string accented = "cronograma \xC3\xA7\xC3\xA3.xlsx";  // 'ç' is U+00E7, after 'c'
    w.write(accented, "");
    w.write("cronograma ca.xlsx", "");
    RunResult r = run_program(w);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Pasta de trabalho: " + shown_path(w.dir) +
                         "\nERRO: mais de um arquivo .xlsx (planilha) encontrado na pasta:\n  " +
                         shown_path(w.path("cronograma ca.xlsx")) + "\n  " +
                         shown_path(w.path(accented)) +
                         "\nDeixe apenas UM arquivo .xlsx (planilha) na pasta e execute "
                         "novamente.\n" +
                         PROMPT);
}

// A folder name of nested folders ("obra___/pasta 1 .../pasta 2 ...") that makes the folder's
// full path, as the program shows it, exactly `length` characters long.
std::string deep_folder(std::size_t length) {
    const std::size_t base = shown_path(fs::temp_directory_path() / "quinzenas-e2e-XXXXXX").size();
    std::string rest;
    for (int level = 1;; ++level) {
        const std::string part = "/pasta " + std::to_string(level % 10) + " da obra de Sao Joao";
        if (base + 1 + 4 + rest.size() + part.size() > length) break;
        rest += part;
    }
    return "obra" + std::string(length - base - 1 - 4 - rest.size(), '_') + rest;
}

// Windows limits ordinary paths to 260 characters: the program works in a folder whose files'
// full names are longer (the folder itself shorter, so that the program starts from there, or
// longer too), and shows them in their ordinary form.
TEST(PlatformRun, FolderWithPathsLongerThan260Characters) {
    for (const std::size_t length : {240, 330}) {
        SCOPED_TRACE(length);
        Workdir w(deep_folder(length));
        ASSERT_EQ(shown_path(w.dir).size(), length);
        put_example(w);
        w.write("modelo_ATUALIZADO.pptx", "earlier");
        RunResult r = run_program(w);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(r.out.starts_with(
            "Pasta de trabalho: " + shown_path(w.dir) +
            "\n  cores  : cores.json\n  xlsx   : planejamento.xlsx\n  modelo : modelo.pptx\n\nOK! "
            "Gerado: " +
            shown_path(w.path("modelo_ATUALIZADO.pptx")) + "\nTotal de slides: 7"))
            << r.out;
        EXPECT_EQ(w.files(),
                  (std::vector<std::string>{"cores.json", "modelo.pptx", "modelo_ATUALIZADO.pptx",
                                            "planejamento.xlsx"}));
        EXPECT_TRUE(find_entry(open_zip(w.path("modelo_ATUALIZADO.pptx").string()),
                               "ppt/presentation.xml"));
    }
}

// The deck that the Windows build writes is the Linux build's, part for part and byte for byte:
// same part names in the same order, same XML, same pictures.
TEST(WindowsBuild, ExampleDeckMatchesTheLinuxBuild) {
    if (!under_wine()) GTEST_SKIP() << "needs the Windows build (QUINZENAS_WINE_EXE)";
    Workdir win;
    Workdir lin("obra", Program::linux_build);
    for (const Workdir* w : {&win, &lin}) put_example(*w, "", "planejamento.xlsx", "modelo.pptx");
    RunResult rw = run_program(win);
    RunResult rl = run_program(lin);
    ASSERT_EQ(rw.status, 0) << rw.out << rw.err;
    ASSERT_EQ(rl.status, 0) << rl.out << rl.err;
    // The console says the same, but for the form of the folder.
    EXPECT_EQ(
        replace_all(replace_all(rw.out, shown_path(win.path("modelo_ATUALIZADO.pptx")), "{SAIDA}"),
                    shown_path(win.dir), "{PASTA}"),
        replace_all(replace_all(rl.out, lin.path("modelo_ATUALIZADO.pptx").string(), "{SAIDA}"),
                    lin.dir.string(), "{PASTA}"));

    const ZipReader zw = open_zip(win.path("modelo_ATUALIZADO.pptx").string());
    const ZipReader zl = open_zip(lin.path("modelo_ATUALIZADO.pptx").string());
    const std::vector<std::string> names = entry_names(zl);
    ASSERT_EQ(entry_names(zw), names);
    for (const std::string& name : names) {
        const std::string a = read_entry(zw, name);
        const std::string b = read_entry(zl, name);
        if (a == b) continue;
        const bool xml = name.ends_with(".xml") || name.ends_with(".rels");
        ADD_FAILURE() << name << " differs (" << a.size() << " bytes from Windows, " << b.size()
                      << " from Linux)"
                      << (xml && serialize(parse_xml(a, name).get()) ==
                                      serialize(parse_xml(b, name).get())
                              ? ", though its XML parses to the same document"
                              : "");
    }
}

// An earlier output that another program holds open (a presentation program showing it) cannot
// be replaced: the run says so and why, keeps it, and leaves no temporary file. Once it is
// closed, the next run replaces it.
TEST(WindowsBuild, OutputHeldOpenByAnotherProgramIsKept) {
    if (!under_wine()) GTEST_SKIP() << "needs the Windows build (QUINZENAS_WINE_EXE)";
    Workdir w;
    put_example(w);
    w.write("modelo_ATUALIZADO.pptx", "earlier");
    {
        HeldOpen held(w.path("modelo_ATUALIZADO.pptx"));
        RunResult r = run_program(w);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.out.ends_with("\nERRO INESPERADO:\n" + PROMPT)) << r.out;
        const std::string said =
            "Corrija o que a linha abaixo aponta (a celula, a chave ou o "
            "arquivo) e execute novamente:\no arquivo " +
            shown_path(w.path("modelo_ATUALIZADO.pptx")) +
            " esta aberto em outro programa; feche-o e rode de novo: ";
        EXPECT_TRUE(r.err.starts_with(said)) << r.err;
        // Windows's own words and the error's code follow.
        EXPECT_TRUE(std::regex_match(r.err.substr(std::min(said.size(), r.err.size())),
                                     std::regex(".+ \\(erro (5|32)\\)\n")))
            << r.err;
        EXPECT_EQ(read_file(w.path("modelo_ATUALIZADO.pptx")), "earlier");
        EXPECT_EQ(w.files(),
                  (std::vector<std::string>{"cores.json", "modelo.pptx", "modelo_ATUALIZADO.pptx",
                                            "planejamento.xlsx"}));
    }
    RunResult r = run_program(w);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(read_file(w.path("modelo_ATUALIZADO.pptx")), "earlier");
}

}  // namespace
}  // namespace quinzenas::test
