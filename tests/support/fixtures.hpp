#pragma once
#include <filesystem>
#include <string>

namespace quinzenas::test {

// A file of the example folder (example/) and of the tests' fixtures (tests/fixtures/).
inline std::filesystem::path example_file(const std::string& name) {
    return std::filesystem::path(EXAMPLE_DIR) / name;
}
inline std::filesystem::path fixture(const std::string& name) {
    return std::filesystem::path(FIXTURES_DIR) / name;
}

}  // namespace quinzenas::test
