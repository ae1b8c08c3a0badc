#pragma once
#include <stdexcept>
#include <string>

namespace quinzenas {

// A reported stop: the run ends with a finished message for the planner, beginning "ERRO: ".
// Every other exception is an unexpected failure.
struct Stop : std::runtime_error {
    explicit Stop(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace quinzenas
