// Inputs the fuzz targets once crashed on (fuzz/regressions/<target>/), each fed through the same
// path as its target: every one must now end in an orderly way, most in an exception (a Stop or an
// unexpected error). Run under the sanitizers, they also catch a fault that does not crash.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "../fuzz/pipelines.hpp"
#include "support/files.hpp"

namespace quinzenas::driver {
namespace {

using namespace quinzenas::core;
using namespace quinzenas::inputs;
using namespace quinzenas::schedule;
using namespace quinzenas::deck;

namespace fs = std::filesystem;

std::vector<fs::path> regressions(const std::string& target) {
    const fs::path dir = fs::path(FIXTURES_DIR) / ".." / ".." / "fuzz" / "regressions" / target;
    std::vector<fs::path> files;
    if (fs::is_directory(dir)) {
        for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
            if (e.is_regular_file() && e.path().extension() != ".py") files.push_back(e.path());
        }
    }
    // A missing or empty folder would let the test pass on nothing.
    if (files.empty()) ADD_FAILURE() << "nenhuma entrada de regressao em " << dir;
    std::sort(files.begin(), files.end());
    return files;
}

// Fails the test unless `run` ends in an exception with a message.
template <typename Run>
void expect_exception(const fs::path& input, Run&& run) {
    SCOPED_TRACE(input.filename().string());
    try {
        run();
        ADD_FAILURE() << "terminou sem excecao";
    } catch (const std::exception& e) {
        EXPECT_STRNE(e.what(), "");
    }
}

TEST(FuzzRegressions, ColoursFilesEndInAnException) {
    for (const fs::path& f : regressions("colours")) {
        expect_exception(f, [&] { fuzz::run_colours(f.string()); });
    }
}

TEST(FuzzRegressions, WorkbooksEndInAnException) {
    for (const fs::path& f : regressions("workbook")) {
        expect_exception(f, [&] { fuzz::run_workbook(f.string()); });
    }
}

// A template may also be one the program must take: then the deck is saved. A template that ends
// in an exception leaves nothing behind.
TEST(FuzzRegressions, TemplatesEndInAnExceptionOrASavedDeck) {
    for (const fs::path& f : regressions("deck")) {
        SCOPED_TRACE(f.filename().string());
        const test::TempDir out;
        const fs::path saved = out.dir / "saida.pptx";
        try {
            fuzz::run_deck(f.string(), saved.string());
            EXPECT_TRUE(fs::is_regular_file(saved));
        } catch (const std::exception& e) {
            EXPECT_STRNE(e.what(), "");
            EXPECT_TRUE(fs::is_empty(out.dir));
        }
    }
}

}  // namespace
}  // namespace quinzenas::driver
