#pragma once
#include <string>

namespace quinzenas::core {

// The shortest text that reads back as `v`, as in "0.42" or "1e+20".
std::string number_text(double v);

// The decimal digits of `v`, with its sign, appended to `out`.
void append_integer(std::string& out, long long v);

}  // namespace quinzenas::core
