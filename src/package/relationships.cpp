/*
 * Turns a relationships part into a Relationships, keeps it indexed while it is queried and
 * edited, and writes it back as markup. read parses the markup, rejects a missing or repeated id,
 * resolves each internal target from the source part and names it as the spelling callback says,
 * then stores it through add_keeping_id. index_last is what keeps list_, by_id_,
 * by_type_and_target_ and next_num_ in step, so add, add_keeping_id and remove each go through it
 * after changing list_. xml writes the list in its stored order.
 */
#include "package/relationships.hpp"

#include <charconv>
#include <cstdint>
#include <stdexcept>

#include "package/vocabulary.hpp"
#include "package/xml.hpp"

namespace quinzenas::package {

namespace {

// A relationships part up to the end of its root's start tag, left open: the bytes libxml2 wrote
// for a tree of it.
void append_head(std::string& out) {
    out +=
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"";
    out += NS_RELATIONSHIPS;
    out += '"';
}

std::string type_and_target(const std::string& type, const PartName& target) {
    // The newline joins the two into one key, e.g. "T" and "ppt/a.xml" give "T\nppt/a.xml"; the
    // canonical form makes two spellings of the same part find each other.
    return type + '\n' + target.canonical();
}

}  // namespace

Relationships::Relationships(const PartName& source) : part_(source.relationships_part()) {}

Relationships Relationships::read(std::string_view markup, const PartName& source,
                                  const PartName& part, const SpellingOf& spelling,
                                  const std::string& what) {
    XmlDoc doc = parse_xml(markup, what);
    xmlNode* top = root(doc.get());
    if (!is(top, NS_RELATIONSHIPS, "Relationships")) {
        throw std::runtime_error("a parte de relacionamentos " + what +
                                 " nao tem o elemento Relationships");
    }
    Relationships rels(source);
    // The part is kept as the caller names it, which may be spelled otherwise than the
    // constructor's relationships_part().
    rels.part_ = part;
    for (xmlNode* n : children(top, NS_RELATIONSHIPS, "Relationship")) {
        Relationship rel;
        rel.id = attr(n, "Id").value_or("");
        rel.type = attr(n, "Type").value_or("");
        rel.target = attr(n, "Target").value_or("");
        rel.external = attr(n, "TargetMode").value_or("") == "External";
        // Checked here because by_id_.emplace in index_last would otherwise keep the first entry
        // silently.
        if (rel.id.empty() || rels.by_id_.count(rel.id)) {
            throw std::runtime_error("relacionamento sem Id ou com Id repetido em " + what);
        }
        if (!rel.external) {
            PartName resolved = source.resolve(rel.target);
            std::optional<PartName> spelled = spelling(resolved);
            rel.target_part = spelled ? std::move(*spelled) : std::move(resolved);
        }
        rels.add_keeping_id(std::move(rel));
    }
    // add_keeping_id set it for each relationship read, so it is cleared once all of them are in.
    rels.changed_ = false;  // as the part holds them
    return rels;
}

void Relationships::index_last() {
    // Called only right after a push_back, so the list holds at least this one entry.
    const std::size_t i = list_.size() - 1;
    const Relationship& r = list_[i];
    by_id_.emplace(r.id, i);
    // emplace keeps the earlier index when two internal relationships share type and target, so
    // find returns the first written.
    if (!r.external) by_type_and_target_.emplace(type_and_target(r.type, r.target_part), i);
    // An id numbered too high to count on is passed over; new ids are checked against it.
    long long num = 0;
    const char* end = r.id.data() + r.id.size();
    // Only "rId" followed by digits alone counts: "rId7" with next_num_ at 3 makes it 8, while
    // "rId7a" or "rId2" leave it as it is.
    if (r.id.starts_with("rId") && std::from_chars(r.id.data() + 3, end, num).ptr == end &&
        num >= next_num_ && num < INT32_MAX) {
        next_num_ = num + 1;
    }
}

const Relationship* Relationships::find(const std::string& id) const {
    const auto it = by_id_.find(id);
    return it == by_id_.end() ? nullptr : &list_[it->second];
}

const Relationship* Relationships::find(const std::string& type, const PartName& target) const {
    const auto it = by_type_and_target_.find(type_and_target(type, target));
    return it == by_type_and_target_.end() ? nullptr : &list_[it->second];
}

const Relationship* Relationships::first_of_type(const std::string& type) const {
    for (const Relationship& r : list_) {
        if (!r.external && r.type == type) return &r;
    }
    return nullptr;
}

std::string Relationships::add(Relationship rel) {
    // The loop goes past any candidate that a kept id already holds.
    do {
        rel.id = "rId" + std::to_string(next_num_++);
    } while (by_id_.count(rel.id));
    list_.push_back(std::move(rel));
    index_last();
    changed_ = true;
    return list_.back().id;
}

void Relationships::add_keeping_id(Relationship rel) {
    list_.push_back(std::move(rel));
    index_last();
    changed_ = true;
}

Relationships Relationships::kept_in(const PartName& part) const {
    // The copy keeps the ids and indexes, and is marked changed so that it gets written in its new
    // part.
    Relationships out = *this;
    out.part_ = part;
    out.changed_ = true;
    return out;
}

void Relationships::remove(const std::string& id) {
    const auto it = by_id_.find(id);
    if (it == by_id_.end()) return;
    list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(it->second));
    // The positions after it moved: the indexes are made again (ids stay numbered past it).
    std::vector<Relationship> kept = std::move(list_);
    list_.clear();
    by_id_.clear();
    by_type_and_target_.clear();
    for (Relationship& r : kept) {
        list_.push_back(std::move(r));
        index_last();
    }
    changed_ = true;
}

std::string Relationships::xml() const {
    std::string out;
    append_head(out);
    // With no relationships, the open root is closed as an empty element.
    if (list_.empty()) return out.append("/>\n");
    out += '>';
    for (const Relationship& r : list_) {
        out += "<Relationship Id=\"";
        append_attribute_value(out, r.id);
        out += "\" Type=\"";
        append_attribute_value(out, r.type);
        out += "\" Target=\"";
        append_attribute_value(out, r.target);
        out += r.external ? "\" TargetMode=\"External\"/>" : "\"/>";
    }
    return out.append("</Relationships>\n");
}

}  // namespace quinzenas::package
