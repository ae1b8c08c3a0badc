#include "driver/platform.hpp"

#include <filesystem>
#include <iostream>
#include <stdexcept>

namespace quinzenas {

std::string base_dir() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        throw std::runtime_error("nao foi possivel determinar o caminho do executavel: " +
                                 ec.message());
    }
    return exe.parent_path().string();
}

void pause_on_exit() {
    std::cout << "\nPressione ENTER para sair..." << std::flush;
    std::string line;
    std::getline(std::cin, line);
}

}  // namespace quinzenas
