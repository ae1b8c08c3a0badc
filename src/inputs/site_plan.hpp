#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace quinzenas::inputs {

// One plan picture as the "planta" section of the colours file describes it: the picture's name
// on the fortnight slide, its size in pixels and where its grid lies in those pixels.
struct PlanPicture {
    std::string name;                    // "nome"
    double width_px = 0, height_px = 0;  // "largura_px", "altura_px"
    long long first_col = 0;             // "primeira_coluna"
    std::vector<double> col_x;           // "colunas_x": columns first_col, first_col + 1, ...
    std::vector<std::pair<std::string, double>> row_y;  // "linhas_y": row label to y
};

// Highest "primeira_coluna": far beyond any site's grid, and low enough that the number of the
// last column of a picture is a whole number like any other.
inline constexpr long long MAX_FIRST_COLUMN = 1000000000;

// The pictures of the "planta" section, in the file's order; empty when the file has none, when
// the program's built-in plan is drawn on. Every fault of the section's form is a Stop naming its
// key ('planta.imagens[2].colunas_x', pictures counted from 1).
std::vector<PlanPicture> read_site_plan(const nlohmann::json& doc);

}  // namespace quinzenas::inputs
