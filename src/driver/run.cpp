#include "driver/run.hpp"

#include <filesystem>
#include <iostream>

#include "driver/discovery.hpp"
#include "driver/platform.hpp"

namespace quinzenas {

namespace {

std::string file_name(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

}  // namespace

void run() {
    const std::string folder = base_dir();
    std::cout << "Pasta de trabalho: " << folder << "\n" << std::flush;

    const Inputs in = find_inputs(folder);
    std::cout << "  cores  : " << file_name(in.colours) << "\n"
              << "  xlsx   : " << file_name(in.workbook) << "\n"
              << "  modelo : " << file_name(in.template_deck) << "\n"
              << std::flush;
}

}  // namespace quinzenas
