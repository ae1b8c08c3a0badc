#pragma once
// How a call ended, as text the tests' tables compare.
#include <stdexcept>
#include <string>

#include "core/stop.hpp"

namespace quinzenas::test {

// "ok", a Stop's message, or "unexpected: " and the message of any other failure.
template <class F>
std::string outcome(F&& f) {
    try {
        f();
        return "ok";
    } catch (const core::Stop& s) {
        return s.what();
    } catch (const std::exception& e) {
        return std::string("unexpected: ") + e.what();
    }
}

// The same with the message of an unexpected failure left out: "unexpected".
template <class F>
std::string outcome_kind(F&& f) {
    const std::string o = outcome(f);
    return o.rfind("unexpected: ", 0) == 0 ? "unexpected" : o;
}

// The message of the failure the call ends in, or "(nenhum erro)".
template <class F>
std::string error_of(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(nenhum erro)";
}

}  // namespace quinzenas::test
