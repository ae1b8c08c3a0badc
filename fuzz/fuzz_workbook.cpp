// libFuzzer target: the bytes of a planning workbook (.xlsx), made into a deck by build_deck with
// the example's colours file and template.
#include <cstdint>
#include <exception>

#include "pipelines.hpp"
#include "scratch.hpp"
#include "zip_mutator.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = quinzenas::fuzz::scratch_path("planejamento.xlsx");
    static const std::string output = quinzenas::fuzz::scratch_path("saida.pptx");
    quinzenas::fuzz::write_bytes(path, data, size);
    try {
        quinzenas::fuzz::run_workbook(path, output);
    } catch (const std::exception&) {
        // A Stop or an unexpected error: both are orderly ends of a run.
    }
    return 0;
}
