// libFuzzer target: the bytes of a colours file, from reading it to the overlay markup.
#include <cstdint>
#include <exception>

#include "pipelines.hpp"
#include "scratch.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = quinzenas::fuzz::scratch_path("cores.json");
    quinzenas::fuzz::write_bytes(path, data, size);
    try {
        quinzenas::fuzz::run_colours(path);
    } catch (const std::exception&) {
        // A Stop or an unexpected error: both are orderly ends of a run.
    }
    return 0;
}
