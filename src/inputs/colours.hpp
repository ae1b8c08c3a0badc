#pragma once
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "inputs/colour_key.hpp"
#include "ooxml/cell.hpp"

namespace quinzenas {

struct FortnightSettings {
    long long period_days = 14;                                           // PERIOD_DAYS
    Date start{std::chrono::year{2026}, std::chrono::month{12}, std::chrono::day{14}};  // START
    long long first_num = 2;                                              // FIRST_NUM
};

struct ColourTables {
    std::map<ColourKey, std::string> color_hex;        // COLOR_HEX
    std::map<ColourKey, std::string> border_hex;       // BORDER_HEX
    std::map<ColourKey, long long> alpha_drawing_st;   // ALPHA_DRAWING_ST
    double marker_frac = 0.42;                         // MARKER_FRAC
};

// Reads the colours file whole and parses it as one JSON document.
nlohmann::json load_colours(const std::string& path);

// The "quinzena" section.
FortnightSettings read_fortnight_settings(const nlohmann::json& doc);

// The three activity sections, then "marcador_fracao".
ColourTables read_colour_tables(const nlohmann::json& doc);

}  // namespace quinzenas
