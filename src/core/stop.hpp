#pragma once
#include <exception>
#include <string>
#include <utility>

namespace quinzenas::core {

// A reported stop: the run ends with a finished message for the planner, beginning "ERRO: ".
// Every other exception is an unexpected failure. It derives from std::exception alone, so that
// no handler of library errors can take it by mistake.
struct Stop : std::exception {
    std::string message;
    explicit Stop(std::string text) : message(std::move(text)) {}
    const char* what() const noexcept override { return message.c_str(); }
};

}  // namespace quinzenas::core
