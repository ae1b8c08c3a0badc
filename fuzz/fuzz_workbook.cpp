// libFuzzer target: the bytes of a planning workbook (.xlsx), from reading its quadrants to the
// fortnights they span.
#include <cstdint>
#include <exception>

#include "pipelines.hpp"
#include "scratch.hpp"
#include "zip_mutator.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = quinzenas::fuzz::scratch_path("planejamento.xlsx");
    quinzenas::fuzz::write_bytes(path, data, size);
    try {
        quinzenas::fuzz::run_workbook(path);
    } catch (const std::exception&) {
        // A Stop or an unexpected error: both are orderly ends of a run.
    }
    return 0;
}
