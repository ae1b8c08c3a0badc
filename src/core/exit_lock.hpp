#pragma once
#include <mutex>

namespace quinzenas::core {

// A lock over the moments the process must not end in: the save's last moment, when its
// temporary file no longer goes with the process and is not yet in the output's place. Such a
// moment holds the lock throughout. Code that ends the process from another thread (on Windows
// the driver's console handler: Ctrl+C, the console window closed) takes it first and keeps it,
// so that a moment begun is finished and none begins after.
std::mutex& exit_lock();

}  // namespace quinzenas::core
