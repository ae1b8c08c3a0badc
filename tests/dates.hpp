#pragma once
// A calendar date written as numbers, for the tests' tables.
#include <chrono>

#include "ooxml/cell.hpp"

namespace quinzenas::test {

inline Date ymd(int y, unsigned m, unsigned d) {
    return Date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
}

}  // namespace quinzenas::test
