#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "package/part_name.hpp"

namespace quinzenas::package {

// One relationship of a part (or of the package itself, whose source is the empty name).
struct Relationship {
    std::string id;
    std::string type;
    std::string target;     // as written in the relationships part
    bool external = false;  // TargetMode="External"
    PartName target_part;   // the part it names, as the package spells it, when internal
};

// How the archive spells a part, if it holds it.
using SpellingOf = std::function<std::optional<PartName>(const PartName& name)>;

// The relationships of one source part, kept in its relationships part, in the order they are
// written. Found by id, and an internal one by type and target, in constant time; new ids are
// numbered past the ids in use.
class Relationships {
  public:
    // None yet, kept in the usual relationships part of `source`.
    explicit Relationships(const PartName& source);

    // The relationships in `markup`, the relationships part `part` of `source`. Each internal
    // target is resolved (PartName::resolve) and named as `spelling` says the archive spells it,
    // or by its resolved name when the archive lacks it. Throws when the markup is no
    // relationships part or an id is missing or repeated. `what` names the part in the errors.
    static Relationships read(std::string_view markup, const PartName& source, const PartName& part,
                              const SpellingOf& spelling, const std::string& what);

    // Its relationships part.
    const PartName& part() const { return part_; }
    const std::vector<Relationship>& all() const { return list_; }
    bool empty() const { return list_.empty(); }
    // Relationships were added since it was made or read.
    bool changed() const { return changed_; }

    const Relationship* find(const std::string& id) const;
    // The internal relationship of this type and target, if any.
    const Relationship* find(const std::string& type, const PartName& target) const;
    // The first internal relationship of this type, if any.
    const Relationship* first_of_type(const std::string& type) const;

    // Adds a relationship under a new id, which it returns.
    std::string add(Relationship rel);
    // Adds a relationship with the id it has (a copy's relationships keep the original's ids).
    void add_keeping_id(Relationship rel);
    // Removes the relationship with this id, if there is one.
    void remove(const std::string& id);

    // The relationships part as markup.
    std::string xml() const;

    // The same relationships, kept in `part` (another source's relationships part) as added.
    Relationships kept_in(const PartName& part) const;

  private:
    void index_last();

    PartName part_;
    std::vector<Relationship> list_;
    std::unordered_map<std::string, std::size_t> by_id_;
    std::unordered_map<std::string, std::size_t> by_type_and_target_;
    long long next_num_ = 1;
    bool changed_ = false;
};

}  // namespace quinzenas::package
