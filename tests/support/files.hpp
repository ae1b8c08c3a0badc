#pragma once
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace quinzenas::test {

// A new empty folder, named `name` when one is given, under a fresh folder of the system's
// temporary folder; removed with everything in it.
struct TempDir {
    std::filesystem::path top;
    std::filesystem::path dir;
    explicit TempDir(const std::string& name = "") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quinzenas-teste-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp falhou");
        top = pattern;
        dir = name.empty() ? top : top / name;
        std::filesystem::create_directories(dir);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(top, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::filesystem::path path(const std::string& name) const { return dir / name; }
    void write(const std::string& name, const std::string& content) const {
        std::ofstream(path(name), std::ios::binary | std::ios::trunc) << content;
    }
};

inline std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace quinzenas::test
