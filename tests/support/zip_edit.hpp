#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "package/deflate.hpp"
#include "package/zip.hpp"

namespace quinzenas::test {

// An entry of the given bytes, compressed here: the program itself writes only parts it has
// compressed on its workers and entries copied as they are.
inline package::OutEntry bytes_entry(std::string name, std::string_view data) {
    auto deflated = std::make_shared<const package::Deflated>(package::deflate_part(data, name));
    return package::OutEntry{std::move(name), std::nullopt, std::move(deflated)};
}

// Writes `entries` as an archive at `out` (see write_zip_atomically).
inline void write_zip(const std::string& out, const package::ZipReader& source,
                      std::vector<package::OutEntry> entries) {
    package::write_zip_atomically(out, source, entries.size(),
                                  [&](std::size_t at) { return std::move(entries[at]); });
}

// Entries to change in a copy of a package: their new bytes, or nullopt to leave them out.
using EntryEdits = std::map<std::string, std::optional<std::string>>;

// Writes a copy of the package `source` to `out` with `edits` applied; edited entries that
// `source` lacks are added at the end.
inline void write_edited_copy(const std::filesystem::path& source, const std::filesystem::path& out,
                              const EntryEdits& edits) {
    const package::ZipReader z = package::open_zip(source.string());
    std::vector<package::OutEntry> entries;
    std::map<std::string, bool> seen;
    for (const std::string& name : package::entry_names(z)) {
        seen[name] = true;
        const auto edit = edits.find(name);
        if (edit == edits.end()) {
            entries.push_back(package::OutEntry{name, package::find_entry(z, name), nullptr});
        } else if (edit->second) {
            entries.push_back(bytes_entry(name, *edit->second));
        }
    }
    for (const auto& [name, data] : edits) {
        if (!seen[name] && data) {
            entries.push_back(bytes_entry(name, *data));
        }
    }
    write_zip(out.string(), z, std::move(entries));
}

inline std::string entry_text(const std::filesystem::path& package, const std::string& entry) {
    return package::read_entry(package::open_zip(package.string()), entry);
}

// Every entry of a package in order, name and content: two decks written at other moments
// compare equal when their parts do, whatever time their entries are stamped with.
inline std::vector<std::pair<std::string, std::string>> entries_of(
    const std::filesystem::path& package) {
    const package::ZipReader z = package::open_zip(package.string());
    std::vector<std::pair<std::string, std::string>> out;
    for (const std::string& name : package::entry_names(z)) {
        out.emplace_back(name, package::read_entry(z, name));
    }
    return out;
}

// `text` with its first `from` replaced by `to`; a `from` that is missing throws, so that a
// changed fixture shows at once.
inline std::string replace_once(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at == std::string::npos) throw std::logic_error("texto ausente no fixture: " + from);
    return text.replace(at, from.size(), to);
}

}  // namespace quinzenas::test
