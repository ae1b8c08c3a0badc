#pragma once
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quinzenas::package {

// The name of a part of a package, as written ("ppt/slides/slide1.xml", no leading "/"), and the
// form the packaging rules compare names by: ASCII letters in lower case and percent-encoded
// octets decoded, so that "PPT/Slides/Slide%31.xml" names the same part. Two names are equal when
// their canonical forms are. The empty name is the package itself, the source of the package's
// own relationships. Every map of parts, look-up and new name goes through this type; a written
// name becomes one only by saying so (PartName(text)).
class PartName {
  public:
    PartName() = default;
    explicit PartName(std::string written);

    const std::string& str() const { return written_; }
    const std::string& canonical() const { return canonical_.empty() ? written_ : canonical_; }
    // The package itself.
    bool empty() const { return written_.empty(); }

    friend bool operator==(const PartName& a, const PartName& b) {
        return a.canonical() == b.canonical();
    }

    // The folder the part is in, as written: "ppt/slides" of "ppt/slides/slide1.xml", "" for a
    // part at the root and for the package.
    std::string folder() const;
    // The extension in lower case ("xml"), "" when the last segment has none.
    std::string extension() const;
    // The name without the number that ends its stem, and its extension as written:
    // "ppt/charts/chart12.xml" -> {"ppt/charts/chart", ".xml"}: what names a sibling.
    struct Numbered {
        std::string stem;
        std::string extension;
    };
    Numbered numbered() const;
    // The part that holds its relationships: "ppt/slides/_rels/slide1.xml.rels"; "_rels/.rels"
    // for the package.
    PartName relationships_part() const;
    // The part that a relationship target of this part names, by the rules of URI references:
    // "/..." from the package root, else from this part's folder; "." and ".." segments
    // removed, and a ".." at the root dropped, so that a reference never leaves the package.
    // Throws when it names no part at all (an empty path).
    PartName resolve(std::string_view target) const;
    // The target of a new relationship from this part to `target`: the path relative to this
    // part's folder, with what cannot stand in a URI percent-encoded.
    std::string reference_to(const PartName& target) const;

  private:
    std::string written_;
    std::string canonical_;  // empty when it is the written name itself, as it mostly is
};

// Writes the name as written.
std::ostream& operator<<(std::ostream& out, const PartName& name);

struct PartNameHash {
    std::size_t operator()(const PartName& n) const {
        return std::hash<std::string>{}(n.canonical());
    }
};

template <typename T>
using PartMap = std::unordered_map<PartName, T, PartNameHash>;

}  // namespace quinzenas::package
