#pragma once
#include <map>
#include <string>

#include "core/activity.hpp"
#include "core/date.hpp"

namespace quinzenas::inputs {

// The "quinzena" section of the colours file.
struct FortnightSettings {
    long long period_days = 14;
    core::Date start{std::chrono::year{2026}, std::chrono::month{12}, std::chrono::day{14}};
    long long first_num = 2;
};

// The colours of each (activity, status) pair and the size of the corner markers.
struct ColourTables {
    std::map<core::ColourKey, std::string> color_hex;       // fill, six upper-case hex digits
    std::map<core::ColourKey, std::string> border_hex;      // outline, likewise
    std::map<core::ColourKey, long long> alpha_drawing_st;  // fill opacity, 0 to 100000
    double marker_frac = 0.42;                              // marker size, in column steps
};

}  // namespace quinzenas::inputs
