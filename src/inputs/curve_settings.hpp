#pragma once
#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/activity.hpp"

namespace quinzenas::inputs {

// The "curva_s" section of the colours file: the title of the S-curve slide and the weight of
// each activity's quadrants in the progress it counts.
struct CurveSettings {
    std::string title = "Curva S - avanco fisico";  // "titulo"
    // "pesos": indexed by core::Activity (geo, inf, sup); finite, at least 0, not all 0.
    std::array<double, 3> weights = {1, 1, 1};

    double weight(core::Activity a) const { return weights[static_cast<std::size_t>(a)]; }
};

// The section, with its defaults for the keys it leaves out; none when the file has no
// "curva_s" key (the deck then has no S-curve slide). Every fault of the section is a Stop naming
// its key: a section or "pesos" that is not an object, a "titulo" that is not a text, a weight
// that is not a finite number of at least 0, or weights that are all 0.
std::optional<CurveSettings> read_curve_settings(const nlohmann::json& doc);

}  // namespace quinzenas::inputs
