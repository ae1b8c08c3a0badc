#pragma once

namespace quinzenas::driver {

// The run's stages in order, from the working folder to the summary. Throws a Stop or any other
// exception; prints the progress and summary lines on standard output.
void run();

}  // namespace quinzenas::driver
