/*
 * Tests matches_pattern, in which only * is a wildcard, and find_inputs, which picks one colours
 * file, one workbook and one template from a folder. It also tests find_one on a folder that
 * cannot be listed. Each folder case is built in a fresh TempDir whose name holds [, ], * and ?,
 * so those characters in the folder path must not act as pattern characters.
 */
#include "driver/discovery.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/stop.hpp"
#include "support/files.hpp"
#include "support/fixtures.hpp"

namespace quinzenas::driver {
namespace {

using namespace quinzenas::core;

namespace fs = std::filesystem;

// Matching is case-sensitive, ? and [ are literal characters, and in these cases a name that
// starts with a dot never matches a * pattern.
TEST(MatchesPattern, OnlyStarIsSpecial) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"cores.json", "cores.json", true},
        {"*.json", "cores.json", true},
        {"*.json", ".json", false},
        {"*.json", ".cores.json", false},
        {"*.xlsx", "PLAN.XLSX", false},
        {"*.xlsx", "a.xlsx.bak", false},
        {"*.xlsx", ".xlsx.xlsx", false},
        {"*.pptx", "x.pptx", true},
        {"*", "anything", true},
        {"a*b*c", "aXbYbc", true},
        {"a*b*c", "aXbYbd", false},
        {"[a].json", "[a].json", true},
        {"?.json", "a.json", false},
        {"*.json", "*.json", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(matches_pattern(c.pattern, c.name), c.match) << c.pattern << " / " << c.name;
    }
}

// Each case: the folder's entries (a trailing "/" makes a sub-folder) and either the names the
// three rules find, or the message of the first rule that stops.
struct DiscoveryCase {
    std::vector<std::string> entries;
    std::vector<std::string> found;  // colours, workbook, template
    std::string message;             // with {F} for the folder
};

// Replaces every {F}, since a message can name the folder more than once.
std::string expand(std::string s, const std::string& folder) {
    for (size_t at; (at = s.find("{F}")) != std::string::npos;) s.replace(at, 3, folder);
    return s;
}

TEST(FindInputs, TableOfFolders) {
    const std::string none_json =
        "nenhum arquivo .json (cores) encontrado na pasta:\n  {F}\n"
        "Coloque um arquivo .json (cores) nessa pasta e execute novamente.";
    const std::string none_pptx =
        "nenhum arquivo .pptx (modelo) encontrado na pasta:\n  {F}\n"
        "Coloque um arquivo .pptx (modelo) nessa pasta e execute novamente.";
    // The cases show that lock files starting with ~$ and templates named with _ATUALIZADO are
    // skipped, while _atualizado in lower case still counts. A sub-folder named dados.xlsx is
    // taken as the workbook. When a rule finds several files, they are listed sorted by name, so
    // backup.json comes before cores.json.
    const std::vector<DiscoveryCase> cases = {
        {{"cores.json", "plan.xlsx", "modelo.pptx"},
         {"cores.json", "plan.xlsx", "modelo.pptx"},
         ""},
        {{"cores.json", "plan.xlsx", "modelo.pptx", "~$modelo.pptx", "~$plan.xlsx"},
         {"cores.json", "plan.xlsx", "modelo.pptx"},
         ""},
        {{"settings.json", "plan.xlsx", "modelo.pptx"},
         {"settings.json", "plan.xlsx", "modelo.pptx"},
         ""},
        {{"cores.json", "backup.json", "plan.xlsx", "modelo.pptx"},
         {},
         "mais de um arquivo .json (cores) encontrado na pasta:\n  {F}/backup.json\n"
         "  {F}/cores.json\nDeixe apenas UM arquivo .json (cores) na pasta e execute novamente."},
        {{"cores.json", "PLAN.XLSX", ".x.xlsx", "modelo.pptx"},
         {},
         "nenhum arquivo .xlsx (planilha) encontrado na pasta:\n  {F}\n"
         "Coloque um arquivo .xlsx (planilha) nessa pasta e execute novamente."},
        {{".cores.json", "plan.xlsx"}, {}, none_json},
        {{}, {}, none_json},
        {{"plan.xlsx", "modelo.pptx"}, {}, none_json},
        {{"cores.json", "plan.xlsx", "modelo.pptx", "modelo_ATUALIZADO.pptx"},
         {"cores.json", "plan.xlsx", "modelo.pptx"},
         ""},
        {{"cores.json", "plan.xlsx", "modelo_ATUALIZADO.pptx"}, {}, none_pptx},
        {{"cores.json", "plan.xlsx", "modelo.pptx", "modelo_atualizado.pptx"},
         {},
         "mais de um arquivo .pptx (modelo) encontrado na pasta:\n  {F}/modelo.pptx\n"
         "  {F}/modelo_atualizado.pptx\n"
         "Deixe apenas UM arquivo .pptx (modelo) na pasta e execute novamente."},
        {{"cores.json", "dados.xlsx/", "modelo.pptx"},
         {"cores.json", "dados.xlsx", "modelo.pptx"},
         ""},
    };
    for (const DiscoveryCase& c : cases) {
        test::TempDir w("obra [v2] *?");
        const std::string folder = w.dir.string();
        for (const std::string& e : c.entries) {
            if (e.back() == '/') {
                fs::create_directory(w.path(e.substr(0, e.size() - 1)));
            } else {
                w.write(e, "x");
            }
        }
        try {
            Inputs in = find_inputs(folder);
            ASSERT_TRUE(c.message.empty()) << "expected a stop for " << c.entries.size();
            EXPECT_EQ(in.colours, folder + "/" + c.found[0]);
            EXPECT_EQ(in.workbook, folder + "/" + c.found[1]);
            EXPECT_EQ(in.template_deck, folder + "/" + c.found[2]);
        } catch (const Stop& s) {
            // Only a Stop is an expected outcome; any other exception leaves the try and fails the
            // test.
            EXPECT_EQ(s.what(), expand(c.message, folder));
        }
    }
}

TEST(FindInputs, UnlistableFolderIsUnexpectedAndNamesIt) {
    try {
        // A folder that cannot be listed must raise a std::runtime_error naming the path. The Stop
        // handler comes first, so a Stop is never taken for the expected error.
        find_one({"*.json"}, "/nonexistent/obra", ".json (cores)", std::nullopt);
        FAIL();
    } catch (const Stop&) {
        FAIL() << "must not be a reported stop";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/obra"), std::string::npos);
    }
}

}  // namespace
}  // namespace quinzenas::driver
