#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quinzenas::inputs {

// One plan picture as the "planta" section of the colours file describes it: the picture's name
// on the fortnight slide, its size in pixels and where its grid lies in those pixels. The size
// is absent where the file leaves it out, to be read from the picture's image.
struct PlanPicture {
    std::string name;                           // "nome"
    std::optional<double> width_px, height_px;  // "largura_px", "altura_px"
    long long first_col = 0;                    // "primeira_coluna"
    std::vector<double> col_x;  // "colunas_x": columns first_col, first_col + 1, ...
    std::vector<std::pair<std::string, double>> row_y;  // "linhas_y": row label to y
};

// Highest "primeira_coluna": far beyond any site's grid, and low enough that the number of the
// last column of a picture is a whole number like any other.
inline constexpr long long MAX_FIRST_COLUMN = 1000000000;

// The "planta" section: its pictures, in the file's order, and whether the deck gets the check
// slide ("conferir"), which draws the described grid over them.
struct SitePlan {
    std::vector<PlanPicture> pictures;
    bool check = false;
};

// The "planta" section; no pictures when the file has none, when the program's built-in plan is
// drawn on. Every fault of the section's form is a Stop naming its key
// ('planta.imagens[2].colunas_x', pictures counted from 1): among them grid columns whose x does
// not grow from one to the next, and a "conferir" without pictures to check.
SitePlan read_site_plan(const nlohmann::json& doc);

// The key of a picture of the section, counted from 1: "planta.imagens[2]".
std::string picture_key(std::size_t index);

}  // namespace quinzenas::inputs
