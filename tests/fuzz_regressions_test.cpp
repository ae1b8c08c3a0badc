// Inputs the fuzz targets once crashed on (fuzz/regressions/<target>/), each fed to build_deck as
// its target feeds it. Every one is a planner's file, faulty or not: it must end as the table
// below says, in a reported stop, an unexpected failure that names the fault (the path such
// faults have always taken), or a saved deck. An internal error (core::internal_error's
// std::logic_error, or any other logic_error such as a failed bounds check) is a fault of the
// program and fails the test, as does an input that ends another way than its row says. Run under
// the sanitizers, they also catch a fault that does not crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "../fuzz/pipelines.hpp"
#include "core/stop.hpp"
#include "support/files.hpp"

namespace quinzenas::driver {
namespace {

namespace fs = std::filesystem;

// How a run ends: "stop: <message>", "unexpected: <message>", "internal: <message>" or "saved".
std::string ending_of(const std::function<void()>& run) {
    try {
        run();
        return "saved";
    } catch (const core::Stop& e) {
        return std::string("stop: ") + e.what();
    } catch (const std::logic_error& e) {
        return std::string("internal: ") + e.what();
    } catch (const std::exception& e) {
        return std::string("unexpected: ") + e.what();
    }
}

// Each regression input by target and file name, and the start of how it must end.
const std::map<std::string, std::map<std::string, std::string>> EXPECTED = {
    {"colours",
     {{"quinzena_aninhada_100000_niveis.json",
       "unexpected: o arquivo de cores tem mais de 512 niveis aninhados: "}}},
    {"workbook",
     {{"codigo_coluna_enorme.xlsx",
       "unexpected: numero de coluna grande demais no quadrante \"99999999999999999999999-1/A-B\" "
       "da celula Planejamento!B4"},
      {"codigo_longo.xlsx",
       "unexpected: codigo de quadrante longo demais na celula Planejamento!B4: 10005 caracteres, "
       "mais que 200"}}},
    {"deck",
     {{"id_de_relacao_rId9223372036854775807.pptx", "saved"},
      {"legenda_y_minimo.pptx", "saved"},
      {"parte_slide9223372036854775807.pptx", "saved"}}},
};

using Pipeline = void (*)(const std::string& input, const std::string& output);

void check_target(const std::string& target, Pipeline pipeline) {
    const fs::path dir = fs::path(FIXTURES_DIR) / ".." / ".." / "fuzz" / "regressions" / target;
    std::vector<std::string> files;
    if (fs::is_directory(dir)) {
        for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
            if (e.is_regular_file() && e.path().extension() != ".py") {
                files.push_back(e.path().filename().string());
            }
        }
    }
    std::sort(files.begin(), files.end());
    std::vector<std::string> listed;
    for (const auto& [file, ending] : EXPECTED.at(target)) listed.push_back(file);
    // A missing or empty folder would let the test pass on nothing; a new input needs its row.
    ASSERT_EQ(files, listed) << "as entradas de " << dir << " e a tabela EXPECTED";
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const test::TempDir out;
        const fs::path saved = out.dir / "saida.pptx";
        const std::string got = ending_of([&] { pipeline((dir / file).string(), saved.string()); });
        const std::string& expected = EXPECTED.at(target).at(file);
        EXPECT_EQ(got.substr(0, expected.size()), expected) << got;
        EXPECT_FALSE(got.starts_with("internal: ")) << got;
        // A run that fails leaves nothing behind; one that ends well saves its deck.
        EXPECT_EQ(fs::is_empty(out.dir), got != "saved");
    }
}

TEST(FuzzRegressions, ColoursFiles) { check_target("colours", fuzz::run_colours); }
TEST(FuzzRegressions, Workbooks) { check_target("workbook", fuzz::run_workbook); }
TEST(FuzzRegressions, Templates) { check_target("deck", fuzz::run_deck); }

// The test tells an internal error from a planner's fault.
TEST(FuzzRegressions, AnInternalErrorIsNotAPlannersFault) {
    EXPECT_EQ(ending_of([] { core::internal_error("x"); }),
              "internal: erro interno do programa: x");
    EXPECT_EQ(ending_of([] { std::vector<int>().at(1); }).substr(0, 10), "internal: ");
    EXPECT_EQ(ending_of([] { throw core::Stop("y"); }), "stop: y");
    EXPECT_EQ(ending_of([] { throw std::runtime_error("z"); }), "unexpected: z");
}

}  // namespace
}  // namespace quinzenas::driver
