#include "package/relationships.hpp"

#include <stdexcept>
#include <unordered_set>

#include "package/xml.hpp"

namespace quinzenas::package {

namespace {

constexpr const char* NS_RELS = "http://schemas.openxmlformats.org/package/2006/relationships";

std::string folder_of(const std::string& part) {
    size_t slash = part.rfind('/');
    return slash == std::string::npos ? "" : part.substr(0, slash);
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_nocase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    }
    return true;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string percent_decoded(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && hex_value(s[i + 1]) >= 0 &&
            hex_value(s[i + 2]) >= 0) {
            out += static_cast<char>(hex_value(s[i + 1]) * 16 + hex_value(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

std::string rels_part_name(const std::string& source) {
    std::string folder = folder_of(source);
    std::string file = source.substr(source.empty() ? 0 : folder.size() + (folder.empty() ? 0 : 1));
    return (folder.empty() ? "" : folder + "/") + "_rels/" + file + ".rels";
}

std::string resolve_target(const std::string& source, const std::string& target) {
    const std::string& t = target;
    const std::string path = !t.empty() && t.front() == '/'
                                 ? t.substr(1)
                                 : (folder_of(source).empty() ? "" : folder_of(source) + "/") + t;
    std::vector<std::string> segments;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        const std::string seg = path.substr(start, slash - start);
        if (seg == "..") {
            if (segments.empty()) {
                throw std::runtime_error("relacao aponta para fora do pacote: " + target);
            }
            segments.pop_back();
        } else if (!seg.empty() && seg != ".") {
            segments.push_back(seg);
        }
        start = slash + 1;
    }
    std::string out;
    for (const std::string& s : segments) out += (out.empty() ? "" : "/") + s;
    if (out.empty()) throw std::runtime_error("relacao sem alvo: " + target);
    return out;
}

std::optional<std::string> find_part_name(const std::vector<std::string>& entry_names,
                                          std::string_view name) {
    for (const std::string& entry : entry_names) {
        if (entry == name) return entry;
    }
    const std::string decoded = percent_decoded(name);
    for (const std::string& entry : entry_names) {
        if (equal_nocase(entry, name) || equal_nocase(entry, decoded)) return entry;
    }
    return std::nullopt;
}

std::vector<Relationship> read_relationships(std::string_view markup, const std::string& source,
                                             const std::vector<std::string>& entry_names,
                                             const std::string& what) {
    XmlDoc doc = parse_xml(markup, what);
    xmlNode* top = root(doc.get());
    if (!is(top, NS_RELS, "Relationships")) {
        throw std::runtime_error("relacoes invalidas em " + what);
    }
    std::vector<Relationship> list;
    std::unordered_set<std::string> ids;
    for (xmlNode* r : children(top, NS_RELS, "Relationship")) {
        Relationship rel;
        rel.id = attr(r, "Id").value_or("");
        rel.type = attr(r, "Type").value_or("");
        rel.target = attr(r, "Target").value_or("");
        rel.external = attr(r, "TargetMode").value_or("") == "External";
        if (rel.id.empty() || !ids.insert(rel.id).second) {
            throw std::runtime_error("relacionamento sem Id ou repetido em " + what);
        }
        if (!rel.external) {
            const std::string resolved = resolve_target(source, rel.target);
            rel.target_part = find_part_name(entry_names, resolved).value_or(resolved);
        }
        list.push_back(std::move(rel));
    }
    return list;
}

}  // namespace quinzenas::package
