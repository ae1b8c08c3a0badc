#pragma once
#include <string>

namespace quinzenas {

// The folder that holds the running executable, as an absolute path.
std::string base_dir();

// Prints the closing prompt and waits for one line of input (end of input ends the wait).
void pause_on_exit();

}  // namespace quinzenas
