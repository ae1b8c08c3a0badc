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

}  // namespace

ContentTypes read_content_types(std::string_view markup, const std::string& what) {
    ContentTypes types{parse_xml(markup, what), {}, {}, {}, {}, {}};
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

bool changed(const ContentTypes& types) {
    return !types.added_defaults.empty() || !types.added_overrides.empty();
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
