#pragma once
#include <string>
#include <vector>

namespace quinzenas::driver {

// Readies the process before anything is printed. On Windows: no error dialog box ends the
// program; Ctrl+C, Ctrl+Break or the console window closed end it as before but wait for the
// save's last moment (core::exit_lock) to finish; and the console shows the UTF-8 text of the
// program (file names with accents included); redirected output stays the same bytes as on
// Linux. On Linux a file-size limit fails the write like a full disk instead of killing the
// program.
void prepare_process();

// The folder that holds the running executable, as an absolute path in UTF-8.
std::string base_dir();

// The names of the entries of `folder` ("." and ".." left out), in the order the system gives;
// on Windows also when the folder's path is longer than 260 characters. Throws a runtime_error
// naming the folder when it cannot be listed.
std::vector<std::string> folder_entries(const std::string& folder);

// What a file is opened for: read, as the inputs are, or replaced, as the output is.
enum class Use { read, replace };

// On Windows: throws a failure that names `path` and says to close it when another program holds
// it open so that the run could not use it as `use` says (a spreadsheet program holding the
// workbook, a presentation program showing the output). A file that does not exist is not held.
// Elsewhere no program holds a file that way, and this does nothing.
void require_not_held(const std::string& path, Use use);

// Standard output is a console (a terminal on Linux), where text can be rewritten in place.
bool stdout_is_console();

// Prints the closing prompt and waits for one line of input (end of input ends the wait). On a
// console (a terminal on Linux) what was typed before the prompt is dropped first: only a line
// typed after it ends the wait.
void pause_on_exit();

}  // namespace quinzenas::driver
