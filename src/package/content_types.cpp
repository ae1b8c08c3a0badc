/*
 * Reads, edits and writes back a package's content types part. `read` parses the markup, keeps the
 * tree, and fills two lookups: defaults keyed by lower-case extension, and overrides keyed by
 * canonical part name and pointing into `types_`, which holds each override type once. An edit to
 * an entry that was read changes the tree in place and sets `edited_`. A new entry goes into the
 * added records instead. Each edit also updates the maps, which are all that `type_of` reads, and
 * `xml` writes the added records between the head and tail that `serialize_around` gives.
 */
#include "package/content_types.hpp"

#include <stdexcept>

#include "package/vocabulary.hpp"

namespace quinzenas::package {

namespace {

// The key of a default: the extension in lower case, as PartName::extension gives it.
std::string extension_key(const std::string& extension) {
    // The leading dot lets PartName's own rule give the key; for example "XML" becomes ".XML",
    // whose extension is "xml".
    return PartName("." + extension).extension();
}

// Writes one empty element, such as <Default Extension="png" ContentType="image/png"/>, with both
// values escaped.
void append_entry(std::string& out, const char* element, const char* key_attr,
                  const std::string& key, const std::string& type) {
    out += '<';
    out += element;
    out += ' ';
    out += key_attr;
    out += "=\"";
    append_escaped(out, key);
    out += "\" ContentType=\"";
    append_escaped(out, type);
    out += "\"/>";
}

}  // namespace

// A linear search keeps each type once, so overrides that share a type store only an index. For
// example, with types_ {"a","b"}, "b" gives 1, and "c" is appended and gives 2.
std::uint32_t ContentTypes::type_index(const std::string& type) {
    for (std::uint32_t i = 0; i < types_.size(); ++i) {
        if (types_[i] == type) return i;
    }
    types_.push_back(type);
    return static_cast<std::uint32_t>(types_.size() - 1);
}

ContentTypes ContentTypes::read(std::string_view markup, const std::string& what) {
    ContentTypes types;
    // The parsed tree is kept for the in-place edits and for `xml`.
    types.doc_ = parse_xml(markup, what);
    xmlNode* top = root(types.doc_.get());
    if (!is(top, NS_CONTENT_TYPES, "Types")) {
        throw std::runtime_error("a parte " + what + " nao tem o elemento Types");
    }
    // A missing attribute reads as "", and a later Default with the same key replaces an earlier
    // one.
    for (xmlNode* d : children(top, NS_CONTENT_TYPES, "Default")) {
        types.defaults_.insert_or_assign(extension_key(attr(d, "Extension").value_or("")),
                                         attr(d, "ContentType").value_or(""));
    }
    for (xmlNode* o : children(top, NS_CONTENT_TYPES, "Override")) {
        const std::string name = attr(o, "PartName").value_or("");
        if (name.empty()) continue;
        const std::uint32_t type = types.type_index(attr(o, "ContentType").value_or(""));
        // Resolving against an empty PartName gives the canonical name; a later Override for the
        // same part replaces an earlier one.
        types.overrides_.insert_or_assign(PartName().resolve(name), type);
    }
    return types;
}

const std::string* ContentTypes::override_of(const PartName& part) const {
    const auto o = overrides_.find(part);
    // The pointer goes into `types_`, so it is valid only until `type_index` appends a type and
    // the vector reallocates.
    return o == overrides_.end() ? nullptr : &types_[o->second];
}

std::string ContentTypes::type_of(const PartName& part) const {
    if (const std::string* type = override_of(part)) return *type;
    // With no override, the extension's default is used, and "" is returned when neither exists.
    if (const auto d = defaults_.find(part.extension()); d != defaults_.end()) return d->second;
    return "";
}

void ContentTypes::add_override(const PartName& part, const std::string& type) {
    const std::uint32_t index = type_index(type);
    // The record keeps the name in the form it is written back with, and the map gets the index so
    // `type_of` sees the type at once.
    added_overrides_.emplace_back("/" + part.str(), index);
    overrides_.insert_or_assign(part, index);
}

void ContentTypes::add_default(const std::string& extension, const std::string& type) {
    added_defaults_.emplace_back(extension, type);
    defaults_.insert_or_assign(extension_key(extension), type);
}

// The tree is scanned rather than the map because several Override elements may resolve to the
// same part; all of them are returned.
std::vector<xmlNode*> ContentTypes::override_elements(const PartName& part) const {
    std::vector<xmlNode*> out;
    for (xmlNode* o : children(root(doc_.get()), NS_CONTENT_TYPES, "Override")) {
        const std::string name = attr(o, "PartName").value_or("");
        if (!name.empty() && PartName().resolve(name) == part) out.push_back(o);
    }
    return out;
}

void ContentTypes::set_override(const PartName& part, const std::string& type) {
    const std::vector<xmlNode*> read = override_elements(part);
    if (read.empty()) return add_override(part, type);
    // Every matching element is rewritten so the saved markup agrees with the map.
    for (xmlNode* o : read) set_attr(o, "ContentType", type);
    overrides_.insert_or_assign(part, type_index(type));
    // No record is added here, so only this flag makes `changed` report the edit.
    edited_ = true;
}

void ContentTypes::remove_override(const PartName& part) {
    // Nothing happens unless the map held the part; after that, both the elements read and the
    // added records for it go.
    if (!overrides_.erase(part)) return;
    for (xmlNode* o : override_elements(part)) remove_node(o);
    std::erase_if(added_overrides_,
                  [&](const auto& o) { return PartName().resolve(o.first) == part; });
    edited_ = true;
}

void ContentTypes::remove_default(const std::string& extension) {
    const std::string key = extension_key(extension);
    // The same for a default: the elements read and the records added under any spelling of the
    // extension are removed.
    if (!defaults_.erase(key)) return;
    for (xmlNode* d : children(root(doc_.get()), NS_CONTENT_TYPES, "Default")) {
        if (extension_key(attr(d, "Extension").value_or("")) == key) remove_node(d);
    }
    std::erase_if(added_defaults_, [&](const auto& d) { return extension_key(d.first) == key; });
    edited_ = true;
}

std::string ContentTypes::xml() const {
    const TextAround around = serialize_around(doc_.get(), root(doc_.get()), nullptr);
    std::string out = around.head;
    // Defaults come before overrides, as writers put them.
    for (const auto& [extension, type] : added_defaults_) {
        append_entry(out, "Default", "Extension", extension, type);
    }
    for (const auto& [part, type] : added_overrides_) {
        append_entry(out, "Override", "PartName", part, types_[type]);
    }
    out += around.tail;
    return out;
}

}  // namespace quinzenas::package
