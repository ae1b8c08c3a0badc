// The source folders form layers: each includes only itself and the folders below it. Of the
// format layers, inputs includes only the workbook reader and deck only the presentation model;
// the two readers never include each other; only the format layers touch libxml2, and only the
// package touches libzip. The headers of inputs pass nothing of the workbook reader on, so that
// no cell value reaches the folders above. This test reads every source file's includes and fails
// on any that runs against that flow. It reads no names: deck holds markup as text from the
// presentation model's writers, and what it names of the package (relationships and their kinds)
// reaches it through the presentation model's headers.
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

// What each folder of src/ may include, itself included. main.cpp sits on top.
const std::map<std::string, std::set<std::string>> MAY_INCLUDE = {
    {"core", {"core"}},
    {"package", {"package", "core"}},
    {"spreadsheet", {"spreadsheet", "package", "core"}},
    {"presentation", {"presentation", "package", "core"}},
    {"inputs", {"inputs", "spreadsheet", "core"}},
    {"schedule", {"schedule", "inputs", "core"}},
    {"deck", {"deck", "schedule", "inputs", "presentation", "core"}},
    {"driver", {"driver", "deck", "schedule", "inputs", "core"}},
    {"", {"driver", "core"}},  // main.cpp
};

// Folders whose headers may not include these folders, though their sources may: what the
// folders above see of them stays their own.
const std::map<std::string, std::set<std::string>> HEADERS_KEEP_OUT = {
    {"inputs", {"spreadsheet"}},
};

// Library headers and the folders that may include them.
const std::map<std::string, std::set<std::string>> LIBRARY_USERS = {
    {"libxml/", {"package", "presentation", "spreadsheet"}},
    {"zip.h", {"package"}},
    {"zipconf.h", {"package"}},
};

// The problems of one file's includes, as "<file>: <include>".
std::vector<std::string> include_faults(const fs::path& file, const std::string& folder) {
    const auto kept_out = HEADERS_KEEP_OUT.find(folder);
    const bool header = file.extension() == ".hpp";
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
            const std::set<std::string>& allowed = MAY_INCLUDE.at(folder);
            const bool kept =
                header && kept_out != HEADERS_KEEP_OUT.end() && kept_out->second.count(to) > 0;
            if (!allowed.count(to) || kept) faults.push_back(target);
        } else {
            for (const auto& [lib, users] : LIBRARY_USERS) {
                if (target.rfind(lib, 0) == 0 && !users.count(folder)) faults.push_back(target);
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
        {"core/a.hpp", "#include \"package/xml.hpp\"\n"},
        {"package/b.cpp", "#include <libxml/tree.h>\n#include \"inputs/workbook.hpp\"\n"},
        {"package/b2.cpp", "#include \"spreadsheet/spreadsheetml.hpp\"\n"},
        {"inputs/c.cpp",
         "#include \"schedule/calendar.hpp\"\n#include \"spreadsheet/cell.hpp\"\n"
         "#include \"presentation/presentation.hpp\"\n#include \"package/zip.hpp\"\n"},
        {"inputs/c.hpp", "#include \"spreadsheet/cell.hpp\"\n#include \"core/date.hpp\"\n"},
        {"schedule/d.cpp", "#include \"deck/markup.hpp\"\n"},
        {"deck/e.cpp",
         "  #  include <zip.h>\n#include \"driver/platform.hpp\"\n#include \"package/xml.hpp\"\n"
         "#include \"package/zip.hpp\"\n#include \"spreadsheet/cell.hpp\"\n"},
        {"driver/f.cpp", "#include \"deck/assembly.hpp\"\n#include <libxml/parser.h>\n"},
        {"spreadsheet/g.cpp",
         "#include \"presentation/presentation.hpp\"\n#include <libxml/tree.h>\n#include "
         "<zip.h>\n"},
        {"presentation/h.cpp", "#include \"spreadsheet/cell.hpp\"\n#include <libxml/tree.h>\n"},
    };
    for (const auto& [name, text] : files) {
        fs::create_directories((dir / name).parent_path());
        std::ofstream(dir / name) << text;
    }
    std::vector<std::string> faults = layering_faults(dir);
    std::sort(faults.begin(), faults.end());
    fs::remove_all(dir);
    EXPECT_EQ(faults, (std::vector<std::string>{
                          "core/a.hpp: package/xml.hpp",
                          "deck/e.cpp: driver/platform.hpp",
                          "deck/e.cpp: package/xml.hpp",
                          "deck/e.cpp: package/zip.hpp",
                          "deck/e.cpp: spreadsheet/cell.hpp",
                          "deck/e.cpp: zip.h",
                          "driver/f.cpp: libxml/parser.h",
                          "inputs/c.cpp: package/zip.hpp",
                          "inputs/c.cpp: presentation/presentation.hpp",
                          "inputs/c.cpp: schedule/calendar.hpp",
                          "inputs/c.hpp: spreadsheet/cell.hpp",
                          "package/b.cpp: inputs/workbook.hpp",
                          "package/b2.cpp: spreadsheet/spreadsheetml.hpp",
                          "presentation/h.cpp: spreadsheet/cell.hpp",
                          "schedule/d.cpp: deck/markup.hpp",
                          "spreadsheet/g.cpp: presentation/presentation.hpp",
                          "spreadsheet/g.cpp: zip.h",
                      }));
}

}  // namespace
}  // namespace quinzenas::test
