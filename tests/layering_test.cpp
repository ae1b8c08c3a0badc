// The source folders form layers: each includes only itself and the folders below it, and only
// src/ooxml touches libxml2 and libzip. This test reads every source file's includes and fails on
// any that runs against that flow.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace quinzenas::test {
namespace {

namespace fs = std::filesystem;

// Which folders each folder of src/ may include, itself included. main.cpp sits on top.
const std::map<std::string, std::set<std::string>> MAY_INCLUDE = {
    {"core", {"core"}},
    {"ooxml", {"ooxml", "core"}},
    {"inputs", {"inputs", "ooxml", "core"}},
    {"schedule", {"schedule", "inputs", "ooxml", "core"}},
    {"deck", {"deck", "schedule", "inputs", "ooxml", "core"}},
    {"driver", {"driver", "deck", "schedule", "inputs", "ooxml", "core"}},
    {"", {"driver", "core"}},  // main.cpp
};

// Library headers that only src/ooxml may include.
const std::vector<std::string> OOXML_ONLY = {"libxml/", "zip.h", "zipconf.h"};

// The problems of one file's includes, as "<file>: <include>".
std::vector<std::string> include_faults(const fs::path& file, const std::string& folder) {
    static const std::regex INCLUDE(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<std::string> faults;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::smatch m;
        if (!std::regex_search(line, m, INCLUDE)) continue;
        const std::string target = m[2];
        if (m[1] == "\"") {
            const std::size_t slash = target.find('/');
            const std::string to = slash == std::string::npos ? "" : target.substr(0, slash);
            if (!MAY_INCLUDE.at(folder).count(to)) faults.push_back(target);
        } else if (folder != "ooxml") {
            for (const std::string& lib : OOXML_ONLY) {
                if (target.rfind(lib, 0) == 0) faults.push_back(target);
            }
        }
    }
    return faults;
}

std::vector<std::string> layering_faults(const fs::path& src) {
    std::vector<std::string> faults;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(src)) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".cpp" && ext != ".hpp")) continue;
        const fs::path rel = fs::relative(e.path(), src);
        const std::string folder = rel.has_parent_path() ? rel.begin()->string() : "";
        if (!MAY_INCLUDE.count(folder)) {
            faults.push_back(rel.string() + ": pasta sem camada na tabela");
            continue;
        }
        for (const std::string& f : include_faults(e.path(), folder)) {
            faults.push_back(rel.string() + ": " + f);
        }
    }
    return faults;
}

TEST(Layering, EveryIncludeFollowsTheFlow) {
    const fs::path src = fs::path(SOURCE_DIR) / "src";
    ASSERT_TRUE(fs::is_directory(src / "core")) << src;
    for (const std::string& fault : layering_faults(src)) ADD_FAILURE() << fault;
}

TEST(Layering, IncludesAgainstTheFlowAreCaught) {
    const fs::path dir = fs::temp_directory_path() / "quinzenas-camadas";
    fs::remove_all(dir);
    const std::map<std::string, std::string> files = {
        {"core/a.hpp", "#include \"ooxml/xml.hpp\"\n"},
        {"ooxml/b.cpp", "#include <libxml/tree.h>\n#include \"inputs/workbook.hpp\"\n"},
        {"inputs/c.cpp", "#include \"schedule/calendar.hpp\"\n#include \"ooxml/cell.hpp\"\n"},
        {"schedule/d.cpp", "#include \"deck/markup.hpp\"\n"},
        {"deck/e.cpp", "  #  include <zip.h>\n#include \"driver/platform.hpp\"\n"},
        {"driver/f.cpp", "#include \"deck/assembly.hpp\"\n#include <libxml/parser.h>\n"},
    };
    for (const auto& [name, text] : files) {
        fs::create_directories((dir / name).parent_path());
        std::ofstream(dir / name) << text;
    }
    std::vector<std::string> faults = layering_faults(dir);
    std::sort(faults.begin(), faults.end());
    fs::remove_all(dir);
    EXPECT_EQ(faults, (std::vector<std::string>{
                          "core/a.hpp: ooxml/xml.hpp",
                          "deck/e.cpp: driver/platform.hpp",
                          "deck/e.cpp: zip.h",
                          "driver/f.cpp: libxml/parser.h",
                          "inputs/c.cpp: schedule/calendar.hpp",
                          "ooxml/b.cpp: inputs/workbook.hpp",
                          "schedule/d.cpp: deck/markup.hpp",
                      }));
}

}  // namespace
}  // namespace quinzenas::test
