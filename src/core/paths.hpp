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

// The paths above are the ordinary ones the planner is shown. The system's file functions are
// handed `system_path(text)` instead: on Windows an absolute path in the form that works at any
// length (see long_path_form), so that a folder whose files' full names pass 260 characters
// works; on Linux the path as it is. `system_path_utf8` is the same as UTF-8 text, for libzip
// (which turns it into UTF-16 and calls the system's wide functions with it).
std::filesystem::path system_path(const std::string& text);
std::string system_path_utf8(const std::string& text);

// The "\\?\" form of an absolute Windows path, which the system takes as it is, without the
// 260-character limit: "C:\obra\x.pptx" gives "\\?\C:\obra\x.pptx" and "\\server\share\x"
// gives "\\?\UNC\server\share\x". As the system does for ordinary paths (and does not for
// this form), "/" becomes "\", repeated separators and "." components go, and ".." takes the
// component before it away (never the drive or the share). A path already in a form the system
// takes as it is ("\\?\", "\\.\", "\??\"), and one that is not absolute ("obra\x", "C:x",
// "\x", "\\server" without a share), comes back as it is. Plain text work, the same on every
// system.
std::wstring long_path_form(const std::wstring& path);

// The ordinary form of a path that may be in the "\\?\" form: "\\?\C:\x" gives "C:\x" and
// "\\?\UNC\server\share\x" gives "\\server\share\x"; any other path comes back as it is.
std::wstring ordinary_path_form(const std::wstring& path);

#ifdef _WIN32
// Windows's own words for an error code (in the language of the system), in UTF-8, with the
// code: "Acesso negado (erro 5)".
std::string windows_error(unsigned long code);
#endif

}  // namespace quinzenas::core
