// Reads a planning workbook a number of times and prints the mean time of one parse_quads.
//
//   bench_workbook PLANILHA.xlsx [VEZES]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "inputs/workbook.hpp"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "uso: %s PLANILHA.xlsx [VEZES]\n", argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    const int times = argc == 3 ? std::atoi(argv[2]) : 20;
    if (times < 1) {
        std::fprintf(stderr, "VEZES deve ser positivo\n");
        return 2;
    }
    std::size_t quads = quinzenas::inputs::parse_quads(path).quads.size();  // warm-up
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < times; ++i) quads = quinzenas::inputs::parse_quads(path).quads.size();
    const std::chrono::duration<double, std::milli> total =
        std::chrono::steady_clock::now() - start;
    std::printf("parse_quads: %zu quadrantes, media de %.2f ms em %d leituras\n", quads,
                total.count() / times, times);
    return 0;
}
