#pragma once
#include <filesystem>
#include <string>

namespace quinzenas {

// Readies the process before anything is printed. On Windows: no error dialog box ends the
// program, and the console shows the UTF-8 text of the program (file names with accents
// included); redirected output stays the same bytes as on Linux. Elsewhere it does nothing.
void prepare_process();

// The folder that holds the running executable, as an absolute path in UTF-8.
std::string base_dir();

// Standard output is a console (a terminal on Linux), where text can be rewritten in place.
bool stdout_is_console();

// Prints the closing prompt and waits for one line of input (end of input ends the wait).
void pause_on_exit();

// Paths are carried as UTF-8 text; these convert them to and from this system's paths (on Linux
// the bytes as they are, on Windows UTF-16).
std::filesystem::path path_from_utf8(const std::string& text);
std::string utf8_of(const std::filesystem::path& path);

// `name` in `folder`, joined with this system's separator ("/" on Linux, "\" on Windows).
std::string join_path(const std::string& folder, const std::string& name);

}  // namespace quinzenas
