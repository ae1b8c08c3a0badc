#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "package/limits.hpp"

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

ZipReader open_zip(const std::string& path);
std::vector<std::string> entry_names(const ZipReader& z);
std::optional<std::uint64_t> find_entry(const ZipReader& z, const std::string& name);
// The entry inflated whole, when it claims at most `max_bytes`.
std::string read_entry(const ZipReader& z, std::uint64_t index,
                       std::uint64_t max_bytes = MAX_WHOLE_PART_BYTES);
// Inflates the entry piece by piece, handing each piece to `on_chunk`, when it claims at most
// `max_bytes`.
void read_entry_chunks(const ZipReader& z, std::uint64_t index,
                       const std::function<void(std::string_view chunk)>& on_chunk,
                       std::uint64_t max_bytes = MAX_PART_BYTES);
// Throws when the entry is missing.
std::string read_entry(const ZipReader& z, const std::string& name,
                       std::uint64_t max_bytes = MAX_WHOLE_PART_BYTES);
// Inflates the entry to its end without keeping it: libzip compares what inflates with the size
// and CRC the archive stores. Throws a Stop naming the entry and the archive when they differ,
// as a damaged part must not be copied as it is into a deck.
void verify_entry(const ZipReader& z, std::uint64_t index);

// One entry of an archive to write: the entry `copy_from` of the source archive, copied with its
// compressed bytes as they are, or else `deflated`, stored as it was compressed.
struct OutEntry {
    std::string name;
    std::optional<std::uint64_t> copy_from;
    std::shared_ptr<const Deflated> deflated;
};
// The entry at a position of the archive to write, asked for once, in order.
using OutEntryAt = std::function<OutEntry(std::size_t at)>;

// Writes the archive of `count` entries to a temporary file in the folder of `out_path` and
// renames it over `out_path` only when it is complete. On failure nothing is left behind and an
// existing file at `out_path` is untouched. `source` must be the archive the copied entries come
// from.
void write_zip_atomically(const std::string& out_path, const ZipReader& source, std::size_t count,
                          const OutEntryAt& entry_at);

// One entry of an archive written into memory: its name and its whole content.
struct MemoryEntry {
    std::string name;
    std::string content;
};

// The bytes of an archive of `entries`, in their order, deflated and each dated 1 January 2000,
// so that the same entries always give the same bytes: a small package made whole in memory (a
// chart's embedded workbook).
std::string zip_in_memory(const std::vector<MemoryEntry>& entries);

}  // namespace quinzenas::package
