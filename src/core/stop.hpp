#pragma once
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

namespace quinzenas::core {

// Two paths end a failed run. A reported stop (Stop) ends it with a finished sentence for the
// planner, which the program entry shows after "ERRO: ". Any other exception is an unexpected
// failure: "ERRO INESPERADO:" and a diagnostic on standard error, whose first line says to fix
// what the next one points at.
//
// Which path a failure takes:
// 1. A failure the run has always ended on the unexpected path keeps it: planners and the
//    scripts that call the program know it by its path. So a value of the wrong kind in the
//    colours file's first sections ("quinzena", the activities, "marcador_fracao"), a start or
//    end of the workbook that holds no date, a quadrant the plan's grid lacks, a template whose
//    fortnight slide has no title box, stay unexpected failures.
// 2. Every failure the program adds beyond those, and every fault that a planner mends in the
//    files (the workbook, the colours file, the template), is a reported stop that names its place
//    (the cell, key, part or shape) and says what to do. So every fault of the "planta" section,
//    a value of the wrong kind included, and a plan picture the fortnight slide lacks are stops.
// 3. What only a fault of the program can cause, never the planner's files, is internal_error
//    below, on the unexpected path.
// Rule 1 comes first: the same kind of fault may take both paths, by when it was first reported.
//
// Stop derives from std::exception alone, so that no handler of library errors can take it by
// mistake.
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
