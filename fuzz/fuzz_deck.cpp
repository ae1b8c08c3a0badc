// libFuzzer target: the bytes of a template deck (.pptx), made into a deck by build_deck with the
// example's colours file and workbook.
#include <cstdint>
#include <exception>

#include "pipelines.hpp"
#include "scratch.hpp"
#include "zip_mutator.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string template_path = quinzenas::fuzz::scratch_path("modelo.pptx");
    static const std::string output_path = quinzenas::fuzz::scratch_path("modelo_ATUALIZADO.pptx");
    quinzenas::fuzz::write_bytes(template_path, data, size);
    try {
        quinzenas::fuzz::run_deck(template_path, output_path);
    } catch (const std::exception&) {
        // A Stop or an unexpected error: both are orderly ends of a run.
    }
    return 0;
}
