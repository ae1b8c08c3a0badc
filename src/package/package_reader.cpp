/*
 * Builds an open-addressing hash table over the archive's entries, keyed by each entry's canonical
 * part name, and answers look-ups and reads through it. Slots hold only an entry number plus one
 * and a 32-bit hash; whenever the hashes match, names are fetched from libzip and compared as
 * PartName. find, entry and spelling all use the same linear probe, and relationships reads a
 * source's relationships part found that way.
 */
#include "package/package_reader.hpp"

#include <zip.h>

#include <bit>
#include <functional>
#include <limits>
#include <stdexcept>

#include "core/quote.hpp"

namespace quinzenas::package {

namespace {

// The hash is cut to 32 bits to fit a slot, so equal hashes are always confirmed by comparing
// names.
std::uint32_t hash_of(const PartName& name) {
    return static_cast<std::uint32_t>(PartNameHash{}(name));
}

}  // namespace

PackageReader::PackageReader(const std::string& path) : zip_(open_zip(path)) {
    const zip_int64_t n = zip_get_num_entries(zip_.zip.get(), 0);
    count_ = n < 0 ? 0 : static_cast<std::uint64_t>(n);
    // The bound keeps every entry number plus one within a 32-bit slot.
    if (count_ >= std::numeric_limits<std::uint32_t>::max() / 2) {
        throw std::runtime_error("entradas demais no pacote " + path);
    }
    // At most half full, so that a look-up probes few slots.
    slots_.resize(std::bit_ceil(std::max<std::uint64_t>(count_ * 2, 16)));
    // The size is a power of two, at least twice the count and at least 16 (5 entries give 16
    // slots, 100 give 256), so a mask replaces the modulo and free slots always remain to end each
    // probe.
    const std::size_t mask = slots_.size() - 1;
    for (std::uint64_t i = 0; i < count_; ++i) {
        const PartName name = name_of(i);
        const std::uint32_t hash = hash_of(name);
        std::size_t at = hash & mask;
        // Each occupied slot with the same hash is checked for an equal name, which makes two
        // entries for one canonical part an error.
        for (; slots_[at].entry_plus_one != 0; at = (at + 1) & mask) {
            if (slots_[at].hash != hash) continue;
            const PartName other = name_of(slots_[at].entry_plus_one - 1);
            if (other == name) {
                throw std::runtime_error(
                    path + " nao e um pacote valido: as partes '" + other.str() + "' e '" +
                    name.str() +
                    "' tem o mesmo nome (maiusculas e minusculas e codigos %XX contam como "
                    "iguais); abra o arquivo no programa que o criou e salve-o de novo");
            }
        }
        // Stored as i + 1, since 0 marks a free slot.
        slots_[at] = Slot{static_cast<std::uint32_t>(i + 1), hash};
    }
}

// The string belongs to libzip, so the view lasts only while the archive is open.
std::string_view PackageReader::spelling_of(std::uint64_t entry) const {
    const char* name = zip_get_name(zip_.zip.get(), entry, 0);
    if (!name) throw std::runtime_error("entrada sem nome em " + path());
    return name;
}

PartName PackageReader::name_of(std::uint64_t entry) const {
    return PartName(std::string(spelling_of(entry)));
}

std::optional<std::uint64_t> PackageReader::find(const PartName& name) const {
    const std::uint32_t hash = hash_of(name);
    const std::size_t mask = slots_.size() - 1;
    // The probe stops at the first free slot, and a name is built and compared only when the hash
    // matches.
    for (std::size_t at = hash & mask; slots_[at].entry_plus_one != 0; at = (at + 1) & mask) {
        if (slots_[at].hash == hash && name_of(slots_[at].entry_plus_one - 1) == name) {
            return slots_[at].entry_plus_one - 1;
        }
    }
    return std::nullopt;
}

std::uint64_t PackageReader::entry(const PartName& name) const {
    const std::optional<std::uint64_t> found = find(name);
    if (!found) {
        throw std::runtime_error("parte ausente em " + path() + ": " + core::quote(name.str()));
    }
    return *found;
}

std::optional<PartName> PackageReader::spelling(const PartName& name) const {
    const std::optional<std::uint64_t> found = find(name);
    if (!found) return std::nullopt;
    return name_of(*found);
}

std::string PackageReader::read(const PartName& name, std::uint64_t max_bytes) const {
    return read_entry(zip_, entry(name), max_bytes);
}

Relationships PackageReader::relationships(const PartName& source) const {
    const PartName part = source.relationships_part();
    const std::optional<std::uint64_t> found = find(part);
    // A source without a relationships part gets an empty set rather than an error.
    if (!found) return Relationships(source);
    const PartName spelled = name_of(*found);
    // Targets are resolved through spelling, so each internal target carries the archive's
    // spelling of that part.
    return Relationships::read(
        read_entry(zip_, *found), source, spelled,
        [this](const PartName& n) { return spelling(n); }, spelled.str() + " em " + path());
}

}  // namespace quinzenas::package
