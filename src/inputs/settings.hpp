#pragma once
#include <map>
#include <string>
#include <vector>

#include "core/activity.hpp"
#include "core/date.hpp"

namespace quinzenas::inputs {

// The "quinzena" section of the colours file.
struct FortnightSettings {
    long long period_days = 14;
    core::Date start{std::chrono::year{2026}, std::chrono::month{12}, std::chrono::day{14}};
    long long first_num = 2;
};

// A shape of the fortnight slide's legend named in the "legenda" section, with the colours it
// takes.
struct LegendShape {
    std::string key;   // where the colours file names it: "legenda.geotecnia.andamento"
    std::string name;  // the shape's name, as the presentation program's selection pane shows it
    std::string fill_hex, border_hex;
};

// The colours of each (activity, status) pair, the size of the corner markers and the legend's
// shapes by name (none without a "legenda" section: the legend rectangles are then found by
// their positions).
struct ColourTables {
    std::map<core::ColourKey, std::string> color_hex;       // fill, six upper-case hex digits
    std::map<core::ColourKey, std::string> border_hex;      // outline, likewise
    std::map<core::ColourKey, long long> alpha_drawing_st;  // fill opacity, 0 to 100000
    double marker_frac = 0.42;                              // marker size, in column steps
    std::vector<LegendShape> legend;
};

}  // namespace quinzenas::inputs
