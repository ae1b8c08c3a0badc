#pragma once
#include <string>

namespace quinzenas::core {

// The shortest text that reads back as `v`, as in "0.42" or "1e+20".
std::string number_text(double v);

}  // namespace quinzenas::core
