#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "package/part_name.hpp"
#include "package/relationships.hpp"
#include "package/zip.hpp"

namespace quinzenas::package {

// A package read from a zip archive, the decks' and the workbooks' alike: its parts found by
// name (PartName) in constant time, their content and their relationships. The archive holds the
// entries' names; the index holds only entry numbers, eight bytes for each entry, so that a
// package of hundreds of thousands of entries costs little beyond what libzip holds of them.
class PackageReader {
  public:
    // Opens the archive read-only and indexes its entries. Throws when two entries hold the same
    // part (names equal in canonical form), naming both.
    explicit PackageReader(const std::string& path);

    const std::string& path() const { return zip_.path; }
    const ZipReader& zip() const { return zip_; }

    std::uint64_t entry_count() const { return count_; }
    // The part the entry holds, as the archive spells it.
    PartName name_of(std::uint64_t entry) const;
    // The archive's own spelling of an entry's name, valid while the reader is.
    std::string_view spelling_of(std::uint64_t entry) const;

    // The entry that holds the part, if any.
    std::optional<std::uint64_t> find(const PartName& name) const;
    // The same; throws when the archive lacks the part.
    std::uint64_t entry(const PartName& name) const;
    // The part as the archive spells it, if the archive holds it.
    std::optional<PartName> spelling(const PartName& name) const;

    // The part inflated whole, when it claims at most `max_bytes`.
    std::string read(const PartName& name, std::uint64_t max_bytes = MAX_WHOLE_PART_BYTES) const;

    // The relationships of `source` (the empty name for the package's own) as its relationships
    // part holds them, each internal target named as the archive spells it; none when there is
    // no such part.
    Relationships relationships(const PartName& source) const;

  private:
    struct Slot {
        std::uint32_t entry_plus_one = 0;  // 0: free
        std::uint32_t hash = 0;
    };

    ZipReader zip_;
    std::uint64_t count_ = 0;
    std::vector<Slot> slots_;  // open addressing by the hash of the canonical name
};

}  // namespace quinzenas::package
