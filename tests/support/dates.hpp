#pragma once
// A calendar date written as numbers, for the tests' tables.
#include <chrono>

#include "core/date.hpp"

namespace quinzenas::test {

inline core::Date ymd(int y, unsigned m, unsigned d) {
    return core::Date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
}

}  // namespace quinzenas::test
