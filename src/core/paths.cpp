#include "core/paths.hpp"

namespace quinzenas::core {

#ifdef _WIN32

std::filesystem::path path_from_utf8(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string utf8_of(const std::filesystem::path& path) {
    const std::u8string s = path.u8string();
    return std::string(s.begin(), s.end());
}

std::string join_path(const std::string& folder, const std::string& name) {
    const bool ends_with_separator =
        !folder.empty() && (folder.back() == '\\' || folder.back() == '/');
    return folder + (ends_with_separator ? "" : "\\") + name;
}

#else

std::filesystem::path path_from_utf8(const std::string& text) {
    return std::filesystem::path(text);
}

std::string utf8_of(const std::filesystem::path& path) { return path.string(); }

std::string join_path(const std::string& folder, const std::string& name) {
    return folder + "/" + name;
}

#endif

}  // namespace quinzenas::core
