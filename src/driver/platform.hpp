#pragma once
#include <string>

namespace quinzenas::driver {

// Readies the process before anything is printed. On Windows: no error dialog box ends the
// program, and the console shows the UTF-8 text of the program (file names with accents
// included); redirected output stays the same bytes as on Linux. Elsewhere it does nothing.
void prepare_process();

// The folder that holds the running executable, as an absolute path in UTF-8.
std::string base_dir();

// Prints the closing prompt and waits for one line of input (end of input ends the wait).
void pause_on_exit();

}  // namespace quinzenas::driver
