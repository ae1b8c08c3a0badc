// Whole runs that touch the system's edges: names with accents and spaces in the working folder
// and the inputs, and the Windows build's deck against the Linux build's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/harness.hpp"
#include "ooxml/xml.hpp"
#include "ooxml/zip.hpp"

namespace quinzenas::test {

using namespace quinzenas::ooxml;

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
    EXPECT_TRUE(r.out.starts_with("Pasta de trabalho: " + shown_path(w.dir) +
                                  "\n  cores  : cores.json\n  xlsx   : " + workbook +
                                  "\n  modelo : " + deck + "\n\nOK! Gerado: " +
                                  shown_path(w.path(output)) + "\nTotal de slides: "))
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
    EXPECT_EQ(replace_all(replace_all(rw.out, shown_path(win.path("modelo_ATUALIZADO.pptx")),
                                      "{SAIDA}"),
                          shown_path(win.dir), "{PASTA}"),
              replace_all(replace_all(rl.out, lin.path("modelo_ATUALIZADO.pptx").string(),
                                      "{SAIDA}"),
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

}  // namespace
}  // namespace quinzenas::test
