#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// libzip's archive type, known outside zip.cpp by name only.
struct zip;
typedef struct zip zip_t;

namespace quinzenas::package {

struct Deflated;  // package/deflate.hpp

struct ZipDiscard {
    void operator()(zip_t* z) const;
};
using ZipHandle = std::unique_ptr<zip_t, ZipDiscard>;

// A zip package opened read-only. The file is never written through it.
struct ZipReader {
    std::string path;
    ZipHandle zip;
};

// Largest entry we inflate; a larger claimed size is refused before any byte is read.
inline constexpr std::uint64_t MAX_ENTRY_BYTES = 512ull << 20;

ZipReader open_zip(const std::string& path);
std::vector<std::string> entry_names(const ZipReader& z);
std::optional<std::uint64_t> find_entry(const ZipReader& z, const std::string& name);
std::string read_entry(const ZipReader& z, std::uint64_t index);
// Inflates the entry piece by piece, handing each piece to `on_chunk`.
void read_entry_chunks(const ZipReader& z, std::uint64_t index,
                       const std::function<void(std::string_view chunk)>& on_chunk);
// Throws when the entry is missing.
std::string read_entry(const ZipReader& z, const std::string& name);

// One entry of an archive to write: the entry `copy_from` of the source archive, copied with its
// compressed bytes as they are; or `deflated`, stored as it was compressed; or else `data`,
// compressed while the archive is written.
struct OutEntry {
    std::string name;
    std::optional<std::uint64_t> copy_from;
    std::string data;
    std::shared_ptr<const Deflated> deflated;
};

// Writes the archive to a temporary file in the folder of `out_path` and renames it over
// `out_path` only when it is complete. On failure nothing is left behind and an existing file at
// `out_path` is untouched. `source` must be the archive the copied entries come from.
void write_zip_atomically(const std::string& out_path, const ZipReader& source,
                          const std::vector<OutEntry>& entries);

}  // namespace quinzenas::package
