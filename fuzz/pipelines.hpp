#pragma once
// What the fuzz targets and the regression tests of fuzz/regressions/ feed to build_deck, the
// run's own pipeline: one input file of the target's kind, with the example's other two files.
// Each returns normally, the deck saved at `output`, or throws (a Stop or another
// std::exception); anything else is a fault.
#include <string>

#include "driver/build_deck.hpp"
#include "inputs/colours.hpp"

namespace quinzenas::fuzz {

// A file of the example folder.
inline std::string example_file(const std::string& name) {
    return std::string(EXAMPLE_DIR) + "/" + name;
}

// The colours file at `path`, with the example's workbook and template.
inline void run_colours(const std::string& path, const std::string& output) {
    driver::build_deck({inputs::load_colours(path), example_file("planejamento.xlsx"),
                        example_file("modelo.pptx"), output});
}

// The planning workbook at `path`, with the example's colours file and template.
inline void run_workbook(const std::string& path, const std::string& output) {
    driver::build_deck({inputs::load_colours(example_file("cores.json")), path,
                        example_file("modelo.pptx"), output});
}

// The template at `path`, with the example's colours file and workbook, and the S-curve slide on,
// so that its chart is made from each template too.
inline void run_deck(const std::string& path, const std::string& output) {
    nlohmann::json colours = inputs::load_colours(example_file("cores.json"));
    colours["curva_s"] = nlohmann::json::object();
    driver::build_deck({std::move(colours), example_file("planejamento.xlsx"), path, output});
}

}  // namespace quinzenas::fuzz
