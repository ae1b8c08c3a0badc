#include "package/content_types.hpp"

#include <stdexcept>

namespace quinzenas::package {

namespace {

constexpr const char* NS_CT = "http://schemas.openxmlformats.org/package/2006/content-types";

void add_entry(ContentTypes& types, const char* element, const char* key_attr,
               const std::string& key, const std::string& type) {
    xmlNode* n = add_child(root(types.doc.get()), element);
    set_attr(n, key_attr, key);
    set_attr(n, "ContentType", type);
    types.changed = true;
}

}  // namespace

ContentTypes read_content_types(std::string_view markup, const std::string& what) {
    ContentTypes types{parse_xml(markup, what), {}, {}, false};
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
        types.overrides.insert_or_assign(PartName(resolve_reference("", name)),
                                         attr(o, "ContentType").value_or(""));
    }
    return types;
}

std::string type_of(const ContentTypes& types, const PartName& part) {
    if (const auto o = types.overrides.find(part); o != types.overrides.end()) return o->second;
    if (const auto d = types.defaults.find(extension_of(part.str())); d != types.defaults.end()) {
        return d->second;
    }
    return "";
}

void add_override(ContentTypes& types, const PartName& part, const std::string& type) {
    add_entry(types, "Override", "PartName", "/" + part.str(), type);
    types.overrides.insert_or_assign(part, type);
}

void add_default(ContentTypes& types, const std::string& extension, const std::string& type) {
    add_entry(types, "Default", "Extension", extension, type);
    types.defaults.insert_or_assign(extension_of("." + extension), type);
}

}  // namespace quinzenas::package
