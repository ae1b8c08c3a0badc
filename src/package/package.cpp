#include "package/package.hpp"

#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>
#include <string_view>

namespace quinzenas::package {

namespace {

constexpr const char* CONTENT_TYPES_PART = "[Content_Types].xml";
constexpr const char* NS_CT = "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr const char* RELS_TYPE = "application/vnd.openxmlformats-package.relationships+xml";
constexpr const char* EMPTY_RELATIONSHIPS =
    "<?xml version=\"1.0\" standalone=\"yes\"?>"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>";

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string extension_of(const std::string& name) {
    size_t slash = name.rfind('/');
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return lower(name.substr(dot + 1));
}

std::string folder_of(const std::string& part) {
    size_t slash = part.rfind('/');
    return slash == std::string::npos ? "" : part.substr(0, slash);
}

// A part name written as a URI path: the ASCII characters that cannot stand in one are
// percent-encoded. "%" stays, for a part name is a URI already ("image%201.png").
std::string as_uri_path(const std::string& name) {
    static constexpr std::string_view NOT_IN_URI = " \"#<>?[\\]^`{|}";
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || NOT_IN_URI.find(c) != std::string_view::npos) {
            out += '%';
            out += HEX[byte >> 4];
            out += HEX[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

// Target of a new relationship: the path of `target_part` relative to the folder of `source`.
std::string relative_target(const std::string& source, const std::string& target_part) {
    std::string from = folder_of(source);
    std::string prefix;
    while (!from.empty() && target_part.compare(0, from.size() + 1, from + "/") != 0) {
        prefix += "../";
        from = folder_of(from);
    }
    return prefix + as_uri_path(from.empty() ? target_part : target_part.substr(from.size() + 1));
}

Relationships load_relationships(Package& pkg, const std::string& source) {
    Relationships rels;
    rels.part = rels_part_name(source);
    const std::optional<std::string> found = find_part_name(pkg.order, rels.part);
    if (!found) return rels;
    rels.part = *found;
    const Part& part = pkg.parts.at(rels.part);
    if (part.deflated) throw std::runtime_error("relacionamentos ja finalizados: " + rels.part);
    if (!part.entry) return rels;
    rels.list = read_relationships(read_entry(pkg.zip, *part.entry), source, pkg.order, rels.part);
    for (std::size_t i = 0; i < rels.list.size(); ++i) {
        const std::string& id = rels.list[i].id;
        rels.by_id.emplace(id, i);
        // An id numbered too high to count on is passed over; new ids are checked against it.
        long long num = 0;
        const char* end = id.data() + id.size();
        if (id.rfind("rId", 0) == 0 && std::from_chars(id.data() + 3, end, num).ptr == end &&
            num >= rels.next_num && num < INT32_MAX) {
            rels.next_num = num + 1;
        }
    }
    return rels;
}

Relationships& mutable_relationships(Package& pkg, const std::string& source) {
    auto it = pkg.rels.find(source);
    if (it == pkg.rels.end()) it = pkg.rels.emplace(source, load_relationships(pkg, source)).first;
    return it->second;
}

std::string new_relationship(Package& pkg, const std::string& source, Relationship rel) {
    Relationships& rels = mutable_relationships(pkg, source);
    do {
        rel.id = "rId" + std::to_string(rels.next_num++);
    } while (rels.by_id.count(rel.id));
    rels.by_id.emplace(rel.id, rels.list.size());
    rels.list.push_back(rel);
    rels.changed = true;
    return rel.id;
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

// Adds a Default or Override to the content types part.
void add_content_type(Package& pkg, const char* element, const char* key_attr,
                      const std::string& key, const std::string& type) {
    xmlNode* n = add_child(root(edit_part(pkg, CONTENT_TYPES_PART)), element);
    set_attr(n, key_attr, key);
    set_attr(n, "ContentType", type);
}

// Makes the relationships part `name` a part of the package (with the .rels content type, when
// the package has none) if it is not one yet.
void add_relationships_part(Package& pkg, const std::string& name) {
    if (!has_part(pkg, name)) {
        pkg.parts.emplace(name, Part{});
        pkg.order.push_back(name);
        if (content_type(pkg, name).empty()) {
            add_content_type(pkg, "Default", "Extension", "rels", RELS_TYPE);
            pkg.ct_defaults["rels"] = RELS_TYPE;
        }
    }
}

DeflatePool& deflater(Package& pkg) {
    if (!pkg.deflater) pkg.deflater = std::make_unique<DeflatePool>();
    return *pkg.deflater;
}

}  // namespace

// A zip entry name that can be a part name: no leading "/", no empty, "." or ".." segment and no
// backslash. Anything else is no package we can write back faithfully.
static bool valid_part_name(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        if (slash == std::string::npos) slash = name.size();
        const std::string seg = name.substr(start, slash - start);
        // A trailing "/" marks a folder entry, which some writers add.
        if ((seg.empty() && slash != name.size()) || seg == "." || seg == "..") return false;
        start = slash + 1;
    }
    return true;
}

Package open_package(const std::string& path) {
    Package pkg{open_zip(path), {}, {}, {}, {}, {}, {}, {}};
    for (const std::string& name : entry_names(pkg.zip)) {
        if (!valid_part_name(name)) {
            throw std::runtime_error("nome de parte invalido no pacote " + path + ": " + name);
        }
        std::optional<std::uint64_t> index = find_entry(pkg.zip, name);
        Part part;
        part.entry = index;
        if (!pkg.parts.emplace(name, std::move(part)).second) {
            throw std::runtime_error("parte repetida no pacote " + path + ": " + name);
        }
        pkg.order.push_back(name);
    }
    if (!has_part(pkg, CONTENT_TYPES_PART)) {
        throw std::runtime_error(path + " nao e um pacote Office Open XML (sem " +
                                 std::string(CONTENT_TYPES_PART) + ")");
    }
    xmlNode* types = root(edit_part(pkg, CONTENT_TYPES_PART));
    for (xmlNode* d : children(types, NS_CT, "Default")) {
        pkg.ct_defaults[lower(attr(d, "Extension").value_or(""))] =
            attr(d, "ContentType").value_or("");
    }
    for (xmlNode* o : children(types, NS_CT, "Override")) {
        pkg.ct_overrides[resolve_target("", attr(o, "PartName").value_or(""))] =
            attr(o, "ContentType").value_or("");
    }
    // Parsed only to be read: the part is saved as it was unless something is added to it.
    pkg.parts[CONTENT_TYPES_PART].doc.reset();
    return pkg;
}

bool has_part(const Package& pkg, const std::string& name) { return pkg.parts.count(name) > 0; }

xmlDoc* edit_part(Package& pkg, const std::string& name) {
    auto it = pkg.parts.find(name);
    if (it == pkg.parts.end()) throw std::runtime_error("parte ausente no pacote: " + name);
    Part& part = it->second;
    if (part.deflated) throw std::runtime_error("parte ja finalizada: " + name);
    if (!part.doc) {
        part.doc = parse_xml(read_entry(pkg.zip, *part.entry), name + " em " + pkg.zip.path);
    }
    return part.doc.get();
}

std::string content_type(const Package& pkg, const std::string& name) {
    if (auto o = pkg.ct_overrides.find(name); o != pkg.ct_overrides.end()) return o->second;
    if (auto d = pkg.ct_defaults.find(extension_of(name)); d != pkg.ct_defaults.end()) {
        return d->second;
    }
    return "";
}

const Relationships& relationships(Package& pkg, const std::string& source) {
    return mutable_relationships(pkg, source);
}

std::optional<Relationship> find_relationship_by_id(Package& pkg, const std::string& source,
                                                    const std::string& id) {
    const Relationships& rels = relationships(pkg, source);
    auto it = rels.by_id.find(id);
    if (it == rels.by_id.end()) return std::nullopt;
    return rels.list[it->second];
}

std::optional<Relationship> find_relationship(Package& pkg, const std::string& source,
                                              const std::string& type) {
    for (const Relationship& r : relationships(pkg, source).list) {
        if (!r.external && r.type == type) return r;
    }
    return std::nullopt;
}

std::string add_relationship(Package& pkg, const std::string& source, const std::string& type,
                             const std::string& target_part) {
    return new_relationship(pkg, source,
                            {"", type, relative_target(source, target_part), false, target_part});
}

std::string add_external_relationship(Package& pkg, const std::string& source,
                                      const std::string& type, const std::string& target) {
    return new_relationship(pkg, source, {"", type, target, true, ""});
}

std::string relate(Package& pkg, const std::string& source, const std::string& type,
                   const std::string& target_part) {
    for (const Relationship& r : relationships(pkg, source).list) {
        if (!r.external && r.type == type && r.target_part == target_part) return r.id;
    }
    return add_relationship(pkg, source, type, target_part);
}

void finish_part(Package& pkg, const std::string& name, PartWriter write) {
    Part& part = pkg.parts.at(name);
    part.doc.reset();
    part.deflated = deflater(pkg).submit(name, std::move(write));
    // Its relationships are final too: written out and compressed now, and no longer held.
    auto rels = pkg.rels.find(name);
    if (rels != pkg.rels.end() && rels->second.changed) {
        const std::string rels_name = rels->second.part;
        add_relationships_part(pkg, rels_name);
        std::string text = serialize_relationships(rels->second);
        pkg.rels.erase(rels);
        pkg.parts.at(rels_name).deflated = deflater(pkg).submit(rels_name, std::move(text));
    }
}

void add_part(Package& pkg, const std::string& name, const std::string& type, XmlDoc doc) {
    if (has_part(pkg, name)) throw std::runtime_error("parte ja existe: " + name);
    Part part;
    part.doc = std::move(doc);
    pkg.parts.emplace(name, std::move(part));
    pkg.order.push_back(name);
    add_content_type(pkg, "Override", "PartName", "/" + name, type);
    pkg.ct_overrides[name] = type;
}

namespace {

// A free name beside `part`: its stem without trailing digits, a number, its extension.
std::string free_copy_name(Package& pkg, const std::string& part) {
    const size_t slash = part.rfind('/');
    size_t dot = part.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) dot = part.size();
    size_t digits = dot;
    const size_t stem_start = slash == std::string::npos ? 0 : slash + 1;
    while (digits > stem_start && std::isdigit(static_cast<unsigned char>(part[digits - 1]))) {
        --digits;
    }
    const std::string stem = part.substr(0, digits);
    const std::string ext = part.substr(dot);
    long long& n = pkg.next_copy_number.try_emplace(stem + '\n' + ext, 1).first->second;
    std::string name;
    do {
        name = stem + std::to_string(n++) + ext;
    } while (has_part(pkg, name));
    return name;
}

}  // namespace

std::string copy_part_tree(Package& pkg, const std::string& part,
                           const std::function<bool(const Relationship&)>& owned,
                           std::unordered_map<std::string, std::string>& copies) {
    // The parts to copy and their new names first, so that every relationship of a copy can
    // then point at the copy of its target. A target the package lacks is not copied: the
    // copies relate to it as the originals do.
    std::vector<std::string> todo{part};
    std::vector<std::string> made;
    while (!todo.empty()) {
        const std::string original = std::move(todo.back());
        todo.pop_back();
        auto it = pkg.parts.find(original);
        if (copies.count(original) || it == pkg.parts.end()) continue;
        Part copy;
        if (it->second.deflated) {
            copy.deflated = it->second.deflated;  // the same content, compressed once
        } else if (it->second.doc) {
            copy.doc.reset(xmlCopyDoc(it->second.doc.get(), 1));
            if (!copy.doc) throw std::runtime_error("falha ao copiar " + original);
        } else {
            copy.entry = it->second.entry;
        }
        const std::string name = free_copy_name(pkg, original);
        pkg.parts.emplace(name, std::move(copy));
        pkg.order.push_back(name);
        copies.emplace(original, name);
        made.push_back(original);
        if (auto o = pkg.ct_overrides.find(original); o != pkg.ct_overrides.end()) {
            const std::string type = o->second;
            add_content_type(pkg, "Override", "PartName", "/" + name, type);
            pkg.ct_overrides[name] = type;
        }
        for (const Relationship& r : relationships(pkg, original).list) {
            if (!r.external && owned(r) && !copies.count(r.target_part)) {
                todo.push_back(r.target_part);
            }
        }
    }
    for (const std::string& original : made) {
        const std::string& name = copies.at(original);
        Relationships rels;
        rels.part = rels_part_name(name);
        const Relationships& from = relationships(pkg, original);
        rels.next_num = from.next_num;
        rels.changed = !from.list.empty();
        for (Relationship r : from.list) {
            if (!r.external) {
                if (auto c = copies.find(r.target_part); c != copies.end() && owned(r)) {
                    r.target_part = c->second;
                }
                r.target = relative_target(name, r.target_part);
            }
            rels.by_id.emplace(r.id, rels.list.size());
            rels.list.push_back(std::move(r));
        }
        pkg.rels.insert_or_assign(name, std::move(rels));
    }
    auto top = copies.find(part);
    return top == copies.end() ? part : top->second;
}

void save_package(Package& pkg, const std::string& out_path) {
    // Relationships that gained entries, and what is still in markup, are written out and
    // compressed with the rest, one part at a time; the package itself is left as it is.
    std::unordered_map<std::string, std::shared_ptr<const Deflated>> saved;
    for (auto& [source, rels] : pkg.rels) {
        if (!rels.changed) continue;
        add_relationships_part(pkg, rels.part);
        saved[rels.part] = deflater(pkg).submit(rels.part, serialize_relationships(rels));
    }
    for (const std::string& name : pkg.order) {
        const Part& part = pkg.parts.at(name);
        if (part.doc && !saved.count(name)) {
            saved[name] = deflater(pkg).submit(name, serialize(part.doc.get()));
        }
    }
    deflater(pkg).wait_all();
    // Its workers are not needed any more.
    pkg.deflater.reset();

    std::vector<OutEntry> entries;
    entries.reserve(pkg.order.size());
    for (const std::string& name : pkg.order) {
        const Part& part = pkg.parts.at(name);
        OutEntry e{name, std::nullopt, {}, part.deflated};
        if (auto it = saved.find(name); it != saved.end()) e.deflated = it->second;
        if (!e.deflated) e.copy_from = part.entry;
        entries.push_back(std::move(e));
    }
    write_zip_atomically(out_path, pkg.zip, entries);
}

}  // namespace quinzenas::package
