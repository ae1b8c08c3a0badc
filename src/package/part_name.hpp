#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quinzenas::package {

// The name of a part of a package, as written ("ppt/slides/slide1.xml", no leading "/"), and the
// form the packaging rules compare names by: ASCII letters in lower case and percent-encoded
// octets decoded, so that "PPT/Slides/Slide%31.xml" names the same part. Two names are equal when
// their canonical forms are. Every map of parts, look-up and new name goes through this type; it
// converts from a written name so that a string is never compared with a part name directly.
class PartName {
  public:
    PartName() = default;
    PartName(std::string written);  // NOLINT: a written name is a part name
    PartName(const char* written) : PartName(std::string(written)) {}

    const std::string& str() const { return written_; }
    const std::string& canonical() const { return canonical_.empty() ? written_ : canonical_; }
    bool empty() const { return written_.empty(); }

    friend bool operator==(const PartName& a, const PartName& b) {
        return a.canonical() == b.canonical();
    }

  private:
    std::string written_;
    std::string canonical_;  // empty when it is the written name itself, as it mostly is
};

struct PartNameHash {
    std::size_t operator()(const PartName& n) const {
        return std::hash<std::string>{}(n.canonical());
    }
};

template <typename T>
using PartMap = std::unordered_map<PartName, T, PartNameHash>;

// The canonical form of a written name (see PartName).
std::string canonical_form(std::string_view written);

// The extension of a part name in lower case ("xml"), "" when it has none.
std::string extension_of(const std::string& name);

// "ppt/slides/slide1.xml" -> "ppt/slides/_rels/slide1.xml.rels"; "" (the package) ->
// "_rels/.rels".
std::string rels_part_name(const std::string& source);

// The part a relationship target names, resolved against the folder of its source part ("" for
// the package) by the rules of URI references: "/..." from the package root, "." and ".."
// segments removed, and a ".." at the root dropped, so that a reference never leaves the
// package. Throws when it names no part at all (an empty path).
std::string resolve_reference(const std::string& source, std::string_view target);

// The target of a new relationship from `source` to the part `target`: the path relative to the
// source's folder, with what cannot stand in a URI percent-encoded.
std::string relative_reference(const std::string& source, const std::string& target);

// The parts of an archive by name, each with its entry index. Throws when two entries hold the
// same part (names equal in canonical form), naming both; `what` names the archive.
struct PartIndex {
    PartMap<std::uint64_t> entries;

    // The part as the archive spells it, if the archive holds it.
    std::optional<std::string> spelling(const PartName& name) const;
};
PartIndex index_parts(const std::vector<std::string>& entry_names, const std::string& what);

}  // namespace quinzenas::package
