#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "package/deflate.hpp"
#include "package/relationships.hpp"
#include "package/xml.hpp"
#include "package/zip.hpp"

namespace quinzenas::package {

inline constexpr const char* REL_OFFICE_DOCUMENT =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";

// The relationships of one source part, read by read_relationships; ids of new relationships
// come from `next_num`. `part` names the relationships part: its entry, or the usual name when
// the source has none yet.
struct Relationships {
    std::string part;
    std::vector<Relationship> list;
    std::unordered_map<std::string, std::size_t> by_id;  // id -> position in `list`
    long long next_num = 1;
    bool changed = false;
};

// A part of the package: where its bytes lie in the source archive, or its parsed markup once
// it has been edited (then it is serialized again on save), or its final content, compressed,
// once it is finished.
struct Part {
    std::optional<std::uint64_t> entry;
    XmlDoc doc;
    std::shared_ptr<const Deflated> deflated;  // complete once the deflater has been waited for
};

// An Office Open XML package read from a zip archive and edited in memory. Part names carry no
// leading "/" ("ppt/slides/slide1.xml").
struct Package {
    ZipReader zip;
    std::vector<std::string> order;  // part names in the order they are saved
    std::unordered_map<std::string, Part> parts;
    std::unordered_map<std::string, Relationships> rels;        // by source part name
    std::unordered_map<std::string, std::string> ct_defaults;   // extension (lower case) -> type
    std::unordered_map<std::string, std::string> ct_overrides;  // part name -> type
    // For names of copied parts: the next number to try after a name's stem and extension.
    std::unordered_map<std::string, long long> next_copy_number;
    // Compresses finished parts while the next ones are made; started by the first finished part.
    std::unique_ptr<DeflatePool> deflater;
};

// Opens the archive read-only; its bytes are read as parts are needed.
Package open_package(const std::string& path);

bool has_part(const Package& pkg, const std::string& name);

// The markup of a part, parsed on first use; the part is then saved from this tree.
xmlDoc* edit_part(Package& pkg, const std::string& name);

// The part's content type from [Content_Types].xml (override first, then default), or "".
std::string content_type(const Package& pkg, const std::string& name);

const Relationships& relationships(Package& pkg, const std::string& source);

// The relationship of `source` with this id, if any.
std::optional<Relationship> find_relationship_by_id(Package& pkg, const std::string& source,
                                                    const std::string& id);

// The first internal relationship of `source` of this type, if any.
std::optional<Relationship> find_relationship(Package& pkg, const std::string& source,
                                              const std::string& type);

// Adds a relationship from `source` to the part `target_part` and returns its new id.
std::string add_relationship(Package& pkg, const std::string& source, const std::string& type,
                             const std::string& target_part);
std::string add_external_relationship(Package& pkg, const std::string& source,
                                      const std::string& type, const std::string& target);

// The id of a relationship of `source` with this type and target part, made if there is none.
std::string relate(Package& pkg, const std::string& source, const std::string& type,
                   const std::string& target_part);

// Fixes the content of a part, which `write` writes on one of the deflater's workers, and hands it
// to the deflater, which frees the content once it is compressed; its markup tree, if any, is
// freed and the part may not be edited again. Its relationships, when they changed, are fixed and
// handed over too, and may not be read or changed again. A failure to make or compress an
// earlier part comes out of this call or of the save.
void finish_part(Package& pkg, const std::string& name, PartWriter write);

// Adds a new part with its markup and content type override.
void add_part(Package& pkg, const std::string& name, const std::string& type, XmlDoc doc);

// Copies `part`, and every part it reaches through relationships that `owned` accepts, under new
// names beside the originals ("ppt/charts/chart1.xml" -> "ppt/charts/chart2.xml"). A copy has
// its original's content and content type and relationships with the same ids and types, so
// that the ids its markup holds stay valid: to the copies of owned targets, to the very same
// parts otherwise (media, say), and to the same external targets. `copies` maps originals to
// their copies; a part reached twice is copied once. Returns the copy of `part`. Unchanged
// content is saved from the original's compressed bytes.
std::string copy_part_tree(Package& pkg, const std::string& part,
                           const std::function<bool(const Relationship&)>& owned,
                           std::unordered_map<std::string, std::string>& copies);

// Writes every part to `out_path` atomically: unchanged parts with their compressed bytes as they
// are, edited and new parts serialized once.
void save_package(Package& pkg, const std::string& out_path);

}  // namespace quinzenas::package
