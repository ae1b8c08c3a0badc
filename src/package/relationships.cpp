#include "package/relationships.hpp"

#include <charconv>
#include <cstdint>
#include <stdexcept>

#include "package/xml.hpp"

namespace quinzenas::package {

namespace {

constexpr const char* NS_RELS = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char* EMPTY_RELATIONSHIPS =
    "<?xml version=\"1.0\" standalone=\"yes\"?>"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>";

std::string type_and_target(const std::string& type, const PartName& target) {
    return type + '\n' + target.canonical();
}

void index_last(Relationships& rels) {
    const std::size_t i = rels.list.size() - 1;
    const Relationship& r = rels.list[i];
    rels.by_id.emplace(r.id, i);
    if (!r.external) rels.by_type_and_target.emplace(type_and_target(r.type, r.target_part), i);
    // An id numbered too high to count on is passed over; new ids are checked against it.
    long long num = 0;
    const char* end = r.id.data() + r.id.size();
    if (r.id.rfind("rId", 0) == 0 && std::from_chars(r.id.data() + 3, end, num).ptr == end &&
        num >= rels.next_num && num < INT32_MAX) {
        rels.next_num = num + 1;
    }
}

}  // namespace

std::string_view type_kind(std::string_view type) {
    const std::size_t slash = type.rfind('/');
    return slash == std::string_view::npos ? type : type.substr(slash + 1);
}

Relationships read_relationships(std::string_view markup, const std::string& source,
                                 const SpellingOf& spelling, const std::string& what) {
    XmlDoc doc = parse_xml(markup, what);
    xmlNode* top = root(doc.get());
    if (!is(top, NS_RELS, "Relationships")) {
        throw std::runtime_error("a parte de relacionamentos " + what +
                                 " nao tem o elemento Relationships");
    }
    Relationships rels = no_relationships(source);
    for (xmlNode* n : children(top, NS_RELS, "Relationship")) {
        Relationship rel;
        rel.id = attr(n, "Id").value_or("");
        rel.type = attr(n, "Type").value_or("");
        rel.target = attr(n, "Target").value_or("");
        rel.external = attr(n, "TargetMode").value_or("") == "External";
        if (rel.id.empty() || rels.by_id.count(rel.id)) {
            throw std::runtime_error("relacionamento sem Id ou com Id repetido em " + what);
        }
        if (!rel.external) {
            const std::string resolved = resolve_reference(source, rel.target);
            rel.target_part = spelling(resolved).value_or(resolved);
        }
        add_as_is(rels, std::move(rel));
    }
    return rels;
}

Relationships no_relationships(const std::string& source) {
    Relationships rels;
    rels.part = rels_part_name(source);
    return rels;
}

const Relationship* find_by_type_and_target(const Relationships& rels, const std::string& type,
                                            const PartName& target) {
    const auto it = rels.by_type_and_target.find(type_and_target(type, target));
    return it == rels.by_type_and_target.end() ? nullptr : &rels.list[it->second];
}

std::string add_to(Relationships& rels, Relationship rel) {
    do {
        rel.id = "rId" + std::to_string(rels.next_num++);
    } while (rels.by_id.count(rel.id));
    rels.list.push_back(std::move(rel));
    index_last(rels);
    rels.changed = true;
    return rels.list.back().id;
}

void add_as_is(Relationships& rels, Relationship rel) {
    rels.list.push_back(std::move(rel));
    index_last(rels);
}

void remove_from(Relationships& rels, const std::string& id) {
    const auto it = rels.by_id.find(id);
    if (it == rels.by_id.end()) return;
    rels.list.erase(rels.list.begin() + static_cast<std::ptrdiff_t>(it->second));
    std::vector<Relationship> list = std::move(rels.list);
    rels.list.clear();
    rels.by_id.clear();
    rels.by_type_and_target.clear();
    for (Relationship& r : list) add_as_is(rels, std::move(r));
    rels.changed = true;
}

std::string serialize_relationships(const Relationships& rels) {
    XmlDoc doc = parse_xml(EMPTY_RELATIONSHIPS, "relacionamentos");
    xmlNode* top = root(doc.get());
    for (const Relationship& r : rels.list) {
        xmlNode* n = add_child(top, "Relationship");
        set_attr(n, "Id", r.id);
        set_attr(n, "Type", r.type);
        set_attr(n, "Target", r.target);
        if (r.external) set_attr(n, "TargetMode", "External");
    }
    return serialize(doc.get());
}

}  // namespace quinzenas::package
