#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "package/part_name.hpp"

namespace quinzenas::package {

// One relationship of a part (or of the package itself, whose source is "").
struct Relationship {
    std::string id;
    std::string type;
    std::string target;       // as written in the relationships part
    bool external = false;    // TargetMode="External"
    std::string target_part;  // the part it names, as the package spells it, when internal
};

// The relationships of one source part. `part` names its relationships part; ids of new
// relationships come from `next_num`. Found by id, and an internal one by type and target, in
// constant time.
struct Relationships {
    std::string part;
    std::vector<Relationship> list;
    std::unordered_map<std::string, std::size_t> by_id;
    std::unordered_map<std::string, std::size_t> by_type_and_target;
    long long next_num = 1;
    bool changed = false;
};

// The kind of a relationship type, its last segment ("image" of ".../relationships/image"),
// which the transitional and the strict forms of a type share.
std::string_view type_kind(std::string_view type);

// How the archive spells a part, if it holds it.
using SpellingOf = std::function<std::optional<std::string>(const PartName& name)>;

// The relationships in `markup`, the relationships part of `source`. Each internal target is
// resolved (resolve_reference) and named as `spelling` says the archive spells it, or by its
// resolved name when the archive lacks it. Throws when the markup is no
// relationships part or an id is missing or repeated. `what` names the relationships part in
// the errors.
Relationships read_relationships(std::string_view markup, const std::string& source,
                                 const SpellingOf& spelling, const std::string& what);

// An empty set of relationships of `source`, kept in its usual relationships part.
Relationships no_relationships(const std::string& source);

// The internal relationship of this type and target, if any.
const Relationship* find_by_type_and_target(const Relationships& rels, const std::string& type,
                                            const PartName& target);

// Adds a relationship under a new id, which it returns.
std::string add_to(Relationships& rels, Relationship rel);

// Adds a relationship with the id it has (a copy's relationships keep the original's ids).
void add_as_is(Relationships& rels, Relationship rel);

// Removes the relationship with this id, if there is one.
void remove_from(Relationships& rels, const std::string& id);

// The relationships part as markup.
std::string serialize_relationships(const Relationships& rels);

}  // namespace quinzenas::package
