// The source folders form layers: each includes only itself and the folders below it. Of the
// format layers, inputs includes only the workbook reader and deck only the presentation model;
// the two readers never include each other; only the format layers touch libxml2, and only the
// package touches libzip. The headers of inputs pass nothing of the workbook reader on, so that
// no cell value reaches the folders above. This test reads every source file's includes and fails
// on any that runs against that flow. A header may still hand a folder the types of a floor it
// may not include, so the test also reads the names: a file may name (`package::`, `using
// namespace package`) only the namespaces of the folders it may include, outside comments and
// quoted text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// Each folder's namespace is named after it (quinzenas::package).
const std::set<std::string> NAMESPACES = {"core",   "package",  "spreadsheet", "presentation",
                                          "inputs", "schedule", "deck",        "driver"};

// The folders that a file of `folder` may not reach.
bool out_of_reach(const std::string& folder, bool header, const std::string& to) {
    const auto kept_out = HEADERS_KEEP_OUT.find(folder);
    const bool kept = header && kept_out != HEADERS_KEEP_OUT.end() && kept_out->second.count(to);
    return !MAY_INCLUDE.at(folder).count(to) || kept;
}

// The text of a source file with its comments, string and character literals blanked out (a
// quote after a digit is a digit separator).
std::string code_of(const fs::path& file) {
    std::ifstream in(file);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    enum { code, line_comment, block_comment, string, character } state = code;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        const auto blank = [&](std::size_t n) {
            for (std::size_t k = i; k < i + n && k < text.size(); ++k) {
                if (text[k] != '\n') text[k] = ' ';
            }
        };
        switch (state) {
            case code:
                if (c == '/' && next == '/') state = line_comment;
                if (c == '/' && next == '*') state = block_comment;
                if (c == '"') state = string;
                if (c == '\'' &&
                    (i == 0 || !std::isdigit(static_cast<unsigned char>(text[i - 1])))) {
                    state = character;
                }
                if (state != code) blank(state == line_comment || state == block_comment ? 2 : 1);
                if (state == line_comment || state == block_comment) ++i;
                break;
            case line_comment:
                if (c == '\n') state = code;
                blank(1);
                break;
            case block_comment:
                if (c == '*' && next == '/') {
                    blank(2);
                    ++i;
                    state = code;
                } else {
                    blank(1);
                }
                break;
            case string:
            case character:
                if (c == '\\') {
                    blank(2);
                    ++i;
                } else {
                    if (c == (state == string ? '"' : '\'') || c == '\n') state = code;
                    blank(1);
                }
                break;
        }
    }
    return text;
}

// The namespaces of folders out of reach that a file names, as "<namespace>::".
std::vector<std::string> name_faults(const fs::path& file, const std::string& folder) {
    const bool header = file.extension() == ".hpp";
    static const std::regex NAMED(
        R"(\b(\w+)\s*::|\bnamespace\s+(?:\w+\s*=\s*)?(?:::\s*)?(?:quinzenas\s*::\s*)?(\w+)\s*;)");
    std::set<std::string> faults;
    const std::string code = code_of(file);
    for (std::sregex_iterator it(code.begin(), code.end(), NAMED), end; it != end; ++it) {
        const std::string name = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
        if (NAMESPACES.count(name) && out_of_reach(folder, header, name)) {
            faults.insert(name + "::");
        }
    }
    return {faults.begin(), faults.end()};
}

// The problems of one file's includes, as "<file>: <include>".
std::vector<std::string> include_faults(const fs::path& file, const std::string& folder) {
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
            if (out_of_reach(folder, header, to)) faults.push_back(target);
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
        for (const std::string& f : name_faults(e.path(), folder)) {
            faults.push_back(rel.string() + ": " + f);
        }
    }
    return faults;
}

TEST(Layering, EveryIncludeAndNamespaceFollowsTheFlow) {
    const fs::path src = fs::path(SOURCE_DIR) / "src";
    ASSERT_TRUE(fs::is_directory(src / "core")) << src;
    for (const std::string& fault : layering_faults(src)) ADD_FAILURE() << fault;
}

// The faults of a source tree made of `files` (path under src/ -> text), sorted.
std::vector<std::string> faults_of(const std::string& tree,
                                   const std::map<std::string, std::string>& files) {
    const fs::path dir = fs::temp_directory_path() / tree;
    fs::remove_all(dir);
    for (const auto& [name, text] : files) {
        fs::create_directories((dir / name).parent_path());
        std::ofstream(dir / name) << text;
    }
    std::vector<std::string> faults = layering_faults(dir);
    std::sort(faults.begin(), faults.end());
    fs::remove_all(dir);
    return faults;
}

TEST(Layering, IncludesAgainstTheFlowAreCaught) {
    const std::map<std::string, std::string> files = {
        {"core/a.hpp", "#include \"package/xml.hpp\"\n"},
        {"package/b.cpp", "#include <libxml/tree.h>\n#include \"inputs/workbook.hpp\"\n"},
        {"package/b2.cpp", "#include \"spreadsheet/spreadsheetml.hpp\"\n"},
        {"inputs/c.cpp",
         "#include \"schedule/calendar.hpp\"\n#include \"spreadsheet/cell.hpp\"\n"
         "#include \"presentation/presentation.hpp\"\n#include \"package/zip.hpp\"\n"},
        {"inputs/c.hpp", "#include \"spreadsheet/cell.hpp\"\n#include \"core/date.hpp\"\n"},
        {"schedule/d.cpp", "#include \"deck/overlay_kit.hpp\"\n"},
        {"deck/e.cpp",
         "  #  include <zip.h>\n#include \"driver/platform.hpp\"\n#include \"package/xml.hpp\"\n"
         "#include \"package/zip.hpp\"\n#include \"spreadsheet/cell.hpp\"\n"},
        {"driver/f.cpp", "#include \"deck/assembly.hpp\"\n#include <libxml/parser.h>\n"},
        {"spreadsheet/g.cpp",
         "#include \"presentation/presentation.hpp\"\n#include <libxml/tree.h>\n#include "
         "<zip.h>\n"},
        {"presentation/h.cpp", "#include \"spreadsheet/cell.hpp\"\n#include <libxml/tree.h>\n"},
    };
    EXPECT_EQ(faults_of("quinzenas-camadas", files),
              (std::vector<std::string>{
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
                  "schedule/d.cpp: deck/overlay_kit.hpp",
                  "spreadsheet/g.cpp: presentation/presentation.hpp",
                  "spreadsheet/g.cpp: zip.h",
              }));
}

// A floor out of reach is refused by its namespace as well, however it is named; comments and
// quoted text name nothing.
TEST(Layering, NamesAgainstTheFlowAreCaught) {
    const std::map<std::string, std::string> files = {
        {"deck/a.cpp",
         "presentation::Carry policy(const package::Relationship& r);\n"
         "std::string_view k = quinzenas :: package :: type_kind(r.type);\n"},
        {"deck/b.cpp", "using namespace quinzenas::package;\n"},
        {"deck/c.cpp", "namespace pk = ::quinzenas::package;\n"},
        {"deck/d.cpp",
         "// package::Relationship reaches it through presentation::\n"
         "/* spreadsheet::Cell\n   driver::run */ const char* s = \"package::x \\\" deck::\";\n"
         "const char q = '\"'; auto n = 2'000'000; // '\n"
         "auto k = presentation::Relation::picture; core::Date d; inputs::Quadrant g;\n"},
        {"deck/e.cpp", "constexpr auto big = 1'000; schedule::Period p; driver::Outcome o;\n"},
        {"inputs/f.hpp", "spreadsheet::Cell cell;\n"},
        {"inputs/f.cpp", "spreadsheet::Cell cell; quinzenas::schedule::Period p;\n"},
        {"presentation/g.cpp", "package::PartName p; spreadsheet::Cell c; deck::Markup m;\n"},
        {"core/h.cpp", "struct K { int package; }; int x = K::package; core::Date d;\n"},
        {"main.cpp", "driver::run(); core::Date d; deck::assemble();\n"},
    };
    EXPECT_EQ(faults_of("quinzenas-camadas-nomes", files), (std::vector<std::string>{
                                                               "deck/a.cpp: package::",
                                                               "deck/b.cpp: package::",
                                                               "deck/c.cpp: package::",
                                                               "deck/e.cpp: driver::",
                                                               "inputs/f.cpp: schedule::",
                                                               "inputs/f.hpp: spreadsheet::",
                                                               "main.cpp: deck::",
                                                               "presentation/g.cpp: deck::",
                                                               "presentation/g.cpp: spreadsheet::",
                                                           }));
}

}  // namespace
}  // namespace quinzenas::test
