#pragma once
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

namespace quinzenas::core {

// A reported stop: the run ends with a sentence for the planner, which the program entry shows
// after "ERRO: ". Every other exception is an unexpected failure. It derives from std::exception
// alone, so that no handler of library errors can take it by mistake.
struct Stop : std::exception {
    std::string message;
    explicit Stop(std::string sentence) : message(std::move(sentence)) {}
    const char* what() const noexcept override { return message.c_str(); }
};

// A check that only a fault of the program can fail, never the planner's files: an unexpected
// failure, "erro interno do programa: " and what went wrong.
[[noreturn]] inline void internal_error(const std::string& what) {
    throw std::logic_error("erro interno do programa: " + what);
}

}  // namespace quinzenas::core
