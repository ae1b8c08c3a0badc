#include "package/content_types.hpp"

#include <stdexcept>

namespace quinzenas::package {

namespace {

constexpr const char* NS_CT = "http://schemas.openxmlformats.org/package/2006/content-types";

std::uint32_t type_index(ContentTypes& types, const std::string& type) {
    for (std::uint32_t i = 0; i < types.types.size(); ++i) {
        if (types.types[i] == type) return i;
    }
    types.types.push_back(type);
    return static_cast<std::uint32_t>(types.types.size() - 1);
}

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

// The Override elements read for `part`.
std::vector<xmlNode*> override_elements(const ContentTypes& types, const PartName& part) {
    std::vector<xmlNode*> out;
    for (xmlNode* o : children(root(types.doc.get()), NS_CT, "Override")) {
        const std::string name = attr(o, "PartName").value_or("");
        if (!name.empty() && PartName(resolve_reference("", name)) == part) out.push_back(o);
    }
    return out;
}

}  // namespace

ContentTypes read_content_types(std::string_view markup, const std::string& what) {
    ContentTypes types{parse_xml(markup, what), {}, {}, {}, {}, {}, false};
    xmlNode* top = root(types.doc.get());
    if (!is(top, NS_CT, "Types")) {
        throw std::runtime_error("a parte " + what + " nao tem o elemento Types");
    }
    for (xmlNode* d : children(top, NS_CT, "Default")) {
        types.defaults.insert_or_assign(extension_of("." + attr(d, "Extension").value_or("")),
                                        attr(d, "ContentType").value_or(""));
    }
    for (xmlNode* o : children(top, NS_CT, "Override")) {
        const std::string name = attr(o, "PartName").value_or("");
        if (name.empty()) continue;
        const std::uint32_t type = type_index(types, attr(o, "ContentType").value_or(""));
        types.overrides.insert_or_assign(PartName(resolve_reference("", name)), type);
    }
    return types;
}

std::string type_of(const ContentTypes& types, const PartName& part) {
    if (const auto o = types.overrides.find(part); o != types.overrides.end()) {
        return types.types[o->second];
    }
    if (const auto d = types.defaults.find(extension_of(part.str())); d != types.defaults.end()) {
        return d->second;
    }
    return "";
}

void add_override(ContentTypes& types, const PartName& part, const std::string& type) {
    const std::uint32_t index = type_index(types, type);
    types.added_overrides.emplace_back("/" + part.str(), index);
    types.overrides.insert_or_assign(part, index);
}

void add_default(ContentTypes& types, const std::string& extension, const std::string& type) {
    types.added_defaults.emplace_back(extension, type);
    types.defaults.insert_or_assign(extension_of("." + extension), type);
}

void set_override(ContentTypes& types, const PartName& part, const std::string& type) {
    const std::vector<xmlNode*> read = override_elements(types, part);
    if (read.empty()) return add_override(types, part, type);
    for (xmlNode* o : read) set_attr(o, "ContentType", type);
    types.overrides.insert_or_assign(part, type_index(types, type));
    types.edited = true;
}

void remove_override(ContentTypes& types, const PartName& part) {
    if (!types.overrides.erase(part)) return;
    for (xmlNode* o : override_elements(types, part)) remove_node(o);
    std::erase_if(types.added_overrides,
                  [&](const auto& o) { return PartName(resolve_reference("", o.first)) == part; });
    types.edited = true;
}

void remove_default(ContentTypes& types, const std::string& extension) {
    const std::string key = extension_of("." + extension);
    if (!types.defaults.erase(key)) return;
    for (xmlNode* d : children(root(types.doc.get()), NS_CT, "Default")) {
        if (extension_of("." + attr(d, "Extension").value_or("")) == key) remove_node(d);
    }
    std::erase_if(types.added_defaults,
                  [&](const auto& d) { return extension_of("." + d.first) == key; });
    types.edited = true;
}

bool changed(const ContentTypes& types) {
    return types.edited || !types.added_defaults.empty() || !types.added_overrides.empty();
}

std::string serialize_content_types(const ContentTypes& types) {
    const TextAround around = serialize_around(types.doc.get(), root(types.doc.get()), nullptr);
    std::string out = around.head;
    // Defaults come before overrides, as writers put them.
    for (const auto& [extension, type] : types.added_defaults) {
        append_entry(out, "Default", "Extension", extension, type);
    }
    for (const auto& [part, type] : types.added_overrides) {
        append_entry(out, "Override", "PartName", part, types.types[type]);
    }
    out += around.tail;
    return out;
}

}  // namespace quinzenas::package
