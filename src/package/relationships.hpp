#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quinzenas::package {

// One relationship of a part (or of the package itself, whose source is "").
struct Relationship {
    std::string id;
    std::string type;
    std::string target;       // as written in the relationships part
    bool external = false;    // TargetMode="External"
    std::string target_part;  // the part name it resolves to, when internal
};

// "ppt/slides/slide1.xml" -> "ppt/slides/_rels/slide1.xml.rels"; "" -> "_rels/.rels".
std::string rels_part_name(const std::string& source);

// A relationship target resolved against the folder of its source part ("/..." from the package
// root); throws when it names no part or climbs out of the package.
std::string resolve_target(const std::string& source, const std::string& target);

// The entry among `entry_names` that holds the part `name`. Part names compare without regard to
// ASCII case, and a name is a URI: its percent-encoded characters may lie in the archive encoded
// or decoded. An entry of exactly that name comes first.
std::optional<std::string> find_part_name(const std::vector<std::string>& entry_names,
                                          std::string_view name);

// The relationships in `markup`, the relationships part of `source` in an archive whose entries
// are `entry_names`. Each internal target is resolved and named by the entry that holds it (by
// find_part_name), or by its resolved name when no entry does. Throws when the markup is no
// relationships part, an id is missing or repeated, or an internal target climbs out of the
// package. `what` names the relationships part in the errors.
std::vector<Relationship> read_relationships(std::string_view markup, const std::string& source,
                                             const std::vector<std::string>& entry_names,
                                             const std::string& what);

}  // namespace quinzenas::package
