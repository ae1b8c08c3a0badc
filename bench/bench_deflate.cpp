// Compresses every part of a deck, one part at a time on one thread, with the program's own
// deflate_part (libdeflate, level 6) and with zlib at the same level, as zip tools do.
// Usage: bench_deflate <deck.pptx> [rounds]
// Prints, for each, the total compressed size and the best time of `rounds` passes.
#include <zlib.h>

#include <chrono>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "package/deflate.hpp"
#include "package/zip.hpp"

using namespace quinzenas::package;

namespace {

std::size_t zlib_deflate(const std::string& data) {
    z_stream z{};
    if (deflateInit2(&z, DEFLATE_LEVEL, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2");
    }
    std::vector<unsigned char> out(deflateBound(&z, static_cast<uLong>(data.size())));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
    const std::size_t n = z.total_out;
    deflateEnd(&z);
    crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
    return n;
}

template <typename F>
void measure(const char* what, const std::vector<std::string>& parts, int rounds, F compress) {
    double best = 1e9;
    std::size_t total = 0;
    for (int r = 0; r < rounds; ++r) {
        total = 0;
        const auto t0 = std::chrono::steady_clock::now();
        for (const std::string& p : parts) total += compress(p);
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::cout << what << ": " << total << " bytes, " << best << " ms\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: bench_deflate <deck.pptx> [rounds]\n";
        return 2;
    }
    const int rounds = argc > 2 ? std::stoi(argv[2]) : 3;
    const ZipReader deck = open_zip(argv[1]);
    std::vector<std::string> parts;
    std::size_t bytes = 0;
    for (const std::string& name : entry_names(deck)) {
        parts.push_back(read_entry(deck, name));
        bytes += parts.back().size();
    }
    std::cout << parts.size() << " parts, " << bytes << " bytes\n";
    Deflater deflater;
    measure("libdeflate", parts, rounds,
            [&](const std::string& p) { return deflate_part(deflater, p, "parte").bytes.size(); });
    measure("zlib", parts, rounds, zlib_deflate);
}
