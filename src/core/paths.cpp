/*
 * Converts between the UTF-8 text paths the program carries and the system's paths. On Windows it
 * also rewrites absolute paths into the "\\?\" form, so file calls get past the 260-character
 * limit. long_path_form splits a drive or UNC path into a fixed head and a rest, which
 * resolved_components normalises. ordinary_path_form strips that prefix again for display.
 * system_path chains path_from_utf8 and long_path_form, and the non-Windows branch passes text
 * through as it is. windows_error turns a system error code into trimmed UTF-8 text with the code
 * appended.
 */
#include "core/paths.hpp"

#include <algorithm>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace quinzenas::core {

namespace {

bool is_separator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool is_drive_letter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// The components of `rest` (separated by backslashes or slashes), "." and empty ones left out,
// ".." taking the one before it away, each written after a backslash.
std::wstring resolved_components(const std::wstring& rest) {
    // parts works as a stack, so ".." pops the last component; at the root there is nothing to
    // pop, and "\..\a" gives "\a".
    std::vector<std::wstring> parts;
    std::size_t at = 0;
    // Using <= also reads the piece after the last separator; a trailing separator gives an empty
    // piece, which is skipped, so "\a\b\" gives "\a\b".
    while (at <= rest.size()) {
        std::size_t end = at;
        while (end < rest.size() && !is_separator(rest[end])) ++end;
        const std::wstring part = rest.substr(at, end - at);
        if (part == L"..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != L".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    std::wstring out;
    for (const std::wstring& part : parts) out += L"\\" + part;
    return out;
}

}  // namespace

std::wstring long_path_form(const std::wstring& path) {
    if (path.starts_with(L"\\\\?\\") || path.starts_with(L"\\\\.\\") ||
        path.starts_with(L"\\??\\")) {
        return path;
    }
    // "C:\...": the drive, then the rest from the root.
    if (path.size() >= 3 && is_drive_letter(path[0]) && path[1] == L':' && is_separator(path[2])) {
        // When everything resolves away, the root backslash is put back: "C:\.." gives "\\?\C:\".
        const std::wstring rest = resolved_components(path.substr(2));
        return L"\\\\?\\" + path.substr(0, 2) + (rest.empty() ? L"\\" : rest);
    }
    // "\\server\share\...": the server and the share stay, the rest is resolved.
    if (path.size() > 2 && is_separator(path[0]) && is_separator(path[1]) &&
        !is_separator(path[2])) {
        // server_end stops at the first separator after the server name, or at the end.
        std::size_t server_end = 2;
        while (server_end < path.size() && !is_separator(path[server_end])) ++server_end;
        std::size_t share_end = server_end + 1;
        while (share_end < path.size() && !is_separator(path[share_end])) ++share_end;
        // A server with nothing after it, or with an empty share ("\\srv\\x"), has no share, so
        // the path comes back unchanged.
        if (server_end + 1 >= path.size() || share_end == server_end + 1) return path;
        return L"\\\\?\\UNC\\" + path.substr(2, server_end - 2) + L"\\" +
               path.substr(server_end + 1, share_end - server_end - 1) +
               resolved_components(path.substr(std::min(share_end, path.size())));
    }
    return path;
}

std::wstring ordinary_path_form(const std::wstring& path) {
    // Eight characters, the "\\?\UNC\" prefix, give way to two backslashes: "\\?\UNC\srv\sh"
    // becomes "\\srv\sh".
    if (path.starts_with(L"\\\\?\\UNC\\")) return L"\\\\" + path.substr(8);
    // Only drive-letter paths lose the prefix; other "\\?\" paths come back as they are.
    if (path.starts_with(L"\\\\?\\") && path.size() >= 6 && is_drive_letter(path[4]) &&
        path[5] == L':') {
        return path.substr(4);
    }
    return path;
}

#ifdef _WIN32

std::filesystem::path path_from_utf8(const std::string& text) {
    // Building from a u8string makes the path decode the bytes as UTF-8 into its UTF-16 form,
    // rather than through the active code page.
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string utf8_of(const std::filesystem::path& path) {
    const std::u8string s = path.u8string();
    return std::string(s.begin(), s.end());
}

std::string join_path(const std::string& folder, const std::string& name) {
    const bool ends_with_separator =
        !folder.empty() && (folder.back() == '\\' || folder.back() == '/');
    // A backslash is added unless the folder already ends in either separator.
    return folder + (ends_with_separator ? "" : "\\") + name;
}

std::filesystem::path system_path(const std::string& text) {
    return std::filesystem::path(long_path_form(path_from_utf8(text).wstring()));
}

std::string system_path_utf8(const std::string& text) { return utf8_of(system_path(text)); }

std::string windows_error(unsigned long code) {
    wchar_t text[512];
    // Language 0 lets the system pick the message's language; on failure n is 0 and only the code
    // text remains.
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             code, 0, text, 512, nullptr);
    // Trailing line breaks, spaces and the final period go, so the code can follow: "Acesso negado
    // (erro 5)".
    while (n > 0 && (text[n - 1] == L'\r' || text[n - 1] == L'\n' || text[n - 1] == L' ' ||
                     text[n - 1] == L'.')) {
        --n;
    }
    // One UTF-16 unit needs at most 3 UTF-8 bytes (a surrogate pair, two units, needs 4), so n * 3
    // bytes are enough.
    std::string utf8(static_cast<std::size_t>(n) * 3, '\0');
    const int len = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), utf8.data(),
                                        static_cast<int>(utf8.size()), nullptr, nullptr);
    utf8.resize(static_cast<std::size_t>(len > 0 ? len : 0));
    return utf8 + " (erro " + std::to_string(code) + ")";
}

#else

std::filesystem::path path_from_utf8(const std::string& text) {
    return std::filesystem::path(text);
}

std::string utf8_of(const std::filesystem::path& path) { return path.string(); }

std::string join_path(const std::string& folder, const std::string& name) {
    // Always adds "/", even after a folder that already ends in one.
    return folder + "/" + name;
}

std::filesystem::path system_path(const std::string& text) { return path_from_utf8(text); }

std::string system_path_utf8(const std::string& text) { return text; }

#endif

}  // namespace quinzenas::core
