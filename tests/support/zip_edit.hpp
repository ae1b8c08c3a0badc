#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "package/zip.hpp"

namespace quinzenas::test {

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
            entries.push_back(package::OutEntry{name, package::find_entry(z, name), {}, nullptr});
        } else if (edit->second) {
            entries.push_back(package::OutEntry{name, std::nullopt, *edit->second, nullptr});
        }
    }
    for (const auto& [name, data] : edits) {
        if (!seen[name] && data) {
            entries.push_back(package::OutEntry{name, std::nullopt, *data, nullptr});
        }
    }
    package::write_zip_atomically(out.string(), z, entries);
}

inline std::string entry_text(const std::filesystem::path& package, const std::string& entry) {
    return package::read_entry(package::open_zip(package.string()), entry);
}

// `text` with its first `from` replaced by `to`; a `from` that is missing throws, so that a
// changed fixture shows at once.
inline std::string replace_once(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at == std::string::npos) throw std::logic_error("texto ausente no fixture: " + from);
    return text.replace(at, from.size(), to);
}

}  // namespace quinzenas::test
