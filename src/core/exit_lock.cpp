#include "core/exit_lock.hpp"

namespace quinzenas::core {

std::mutex& exit_lock() {
    // Never destroyed: a handler ending the process may hold it while the program returns.
    static std::mutex& lock = *new std::mutex;
    return lock;
}

}  // namespace quinzenas::core
