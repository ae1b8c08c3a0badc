#pragma once
#include <filesystem>
#include <string>

namespace quinzenas::core {

// Paths are carried as UTF-8 text; these convert them to and from this system's paths (on Linux
// the bytes as they are, on Windows UTF-16).
std::filesystem::path path_from_utf8(const std::string& text);
std::string utf8_of(const std::filesystem::path& path);

// `name` in `folder`, joined with this system's separator ("/" on Linux, "\" on Windows).
std::string join_path(const std::string& folder, const std::string& name);

}  // namespace quinzenas::core
