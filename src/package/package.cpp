#include "package/package.hpp"

#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "core/stop.hpp"

namespace quinzenas::package {

namespace {

constexpr const char* RELS_TYPE = "application/vnd.openxmlformats-package.relationships+xml";

// A zip entry name that can be a part name: no leading "/", no empty, "." or ".." segment and no
// backslash. Anything else is no package we can write back faithfully.
bool valid_part_name(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t slash = name.find('/', start);
        if (slash == std::string::npos) slash = name.size();
        const std::string_view seg = std::string_view(name).substr(start, slash - start);
        // A trailing "/" marks a folder entry, which some writers add.
        if ((seg.empty() && slash != name.size()) || seg == "." || seg == "..") return false;
        start = slash + 1;
    }
    return true;
}

// `stem` and `extension` of a part name: "ppt/charts/chart12.xml" -> "ppt/charts/chart", ".xml".
std::pair<std::string, std::string> stem_and_extension(const std::string& part) {
    const std::size_t slash = part.rfind('/');
    std::size_t dot = part.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) dot = part.size();
    std::size_t digits = dot;
    const std::size_t stem_start = slash == std::string::npos ? 0 : slash + 1;
    while (digits > stem_start && std::isdigit(static_cast<unsigned char>(part[digits - 1]))) {
        --digits;
    }
    return {part.substr(0, digits), part.substr(dot)};
}

}  // namespace

Package::Package(const std::string& path) : zip_(open_zip(path)) {
    const std::vector<std::string> names = entry_names(zip_);
    for (const std::string& name : names) {
        if (!valid_part_name(name)) {
            throw std::runtime_error("nome de parte invalido no pacote " + path + ": " + name);
        }
    }
    index_parts(names, path);  // two entries that hold one part are refused here
    parts_.reserve(names.size());
    index_.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) add(names[i], InArchive{i});
    if (!has_part(CONTENT_TYPES_PART)) {
        throw std::runtime_error(path + " nao e um pacote Office Open XML (sem " +
                                 std::string(CONTENT_TYPES_PART) + ")");
    }
    types_ = read_content_types(read_part(CONTENT_TYPES_PART),
                                std::string(CONTENT_TYPES_PART) + " em " + path);
}

std::size_t Package::position(const PartName& name) const {
    const auto it = index_.find(name);
    if (it == index_.end()) {
        throw std::runtime_error("parte ausente no pacote " + path() + ": " + name.str());
    }
    return it->second;
}

Package::Part& Package::part(const PartName& name) { return parts_[position(name)]; }

const Package::Part& Package::part(const PartName& name) const { return parts_[position(name)]; }

Package::Part& Package::add(const PartName& name,
                            std::variant<InArchive, Parsed, Finished, Removed> state) {
    if (!index_.emplace(name, parts_.size()).second) {
        core::internal_error("a parte " + name.str() + " ja existe no pacote");
    }
    parts_.push_back(Part{name.str(), std::move(state)});
    return parts_.back();
}

bool Package::has_part(const PartName& name) const { return index_.count(name) > 0; }

std::vector<std::string> Package::part_names() const {
    std::vector<std::string> names;
    names.reserve(parts_.size());
    for (const Part& p : parts_) {
        if (!std::holds_alternative<Removed>(p.state)) names.push_back(p.name);
    }
    return names;
}

std::string Package::content_type(const PartName& name) const { return type_of(types_, name); }

std::string Package::read_part(const PartName& name) const {
    const Part& p = part(name);
    const auto* in_archive = std::get_if<InArchive>(&p.state);
    if (!in_archive) {
        core::internal_error("a parte " + p.name + " ja nao e a do arquivo");
    }
    return read_entry(zip_, in_archive->entry);
}

xmlDoc* Package::edit_part(const PartName& name) {
    Part& p = part(name);
    if (std::holds_alternative<Finished>(p.state)) {
        core::internal_error("a parte " + p.name + " ja foi finalizada");
    }
    if (const auto* in_archive = std::get_if<InArchive>(&p.state)) {
        p.state = Parsed{parse_xml(read_entry(zip_, in_archive->entry), p.name + " em " + path())};
    }
    return std::get<Parsed>(p.state).doc.get();
}

void Package::set_content_type(const PartName& name, const std::string& type) {
    set_override(types_, name, type);
}

void Package::remove_part(const PartName& name) {
    const std::string rels_name = rels_part_name(name.str());
    for (const PartName& gone : {name, PartName(rels_name)}) {
        const auto it = index_.find(gone);
        if (it == index_.end()) continue;
        parts_[it->second].state = Removed{};
        index_.erase(it);
        remove_override(types_, gone);
    }
    rels_.erase(name);
}

void Package::remove_default_type(const std::string& extension) {
    remove_default(types_, extension);
}

void Package::add_part(const PartName& name, const std::string& type, XmlDoc doc) {
    add(name, Parsed{std::move(doc)});
    rels_.insert_or_assign(name, no_relationships(name.str()));
    add_override(types_, name, type);
}

std::string Package::new_part_name(const std::string& stem, const std::string& extension,
                                   long long first) {
    long long& n =
        next_number_.try_emplace(canonical_form(stem) + '\n' + extension, 1).first->second;
    n = std::max(n, first);
    std::string name;
    do {
        name = stem + std::to_string(n++) + extension;
    } while (has_part(name) || has_part(rels_part_name(name)));
    return name;
}

DeflatePool& Package::deflater() {
    if (!deflater_) deflater_ = std::make_unique<DeflatePool>();
    return *deflater_;
}

void Package::use_deflater(std::unique_ptr<DeflatePool> pool) { deflater_ = std::move(pool); }

void Package::submit(Part& p, std::string name, std::string text) {
    p.state = Finished{deflater().submit(std::move(name), std::move(text))};
}

void Package::finish_part(const PartName& name, PartWriter write) {
    Part& p = part(name);
    p.state = Finished{deflater().submit(p.name, std::move(write))};
    finish_relationships(name);
}

void Package::finish_copies() {
    for (const std::string& name : unfinished_copies_) {
        auto* parsed = std::get_if<Parsed>(&part(name).state);
        if (!parsed) {
            finish_relationships(name);
            continue;
        }
        // The worker that writes the markup owns the tree, and frees it.
        std::shared_ptr<xmlDoc> doc(parsed->doc.release(), XmlDocFree{});
        finish_part(name, [doc](std::string& out) { out = serialize(doc.get()); });
    }
    unfinished_copies_.clear();
}

void Package::finish_relationships(const PartName& name) {
    // Relationships that are final are written out and compressed now, and no longer held.
    const auto rels = rels_.find(name);
    if (rels == rels_.end()) return;
    if (rels->second.changed) {
        const std::string rels_name = rels->second.part;
        if (!has_part(rels_name)) {
            if (content_type(rels_name).empty()) add_default(types_, "rels", RELS_TYPE);
            add(rels_name, Finished{});
        }
        std::string text = serialize_relationships(rels->second);
        submit(part(rels_name), rels_name, std::move(text));
    }
    rels_.erase(rels);
}

Relationships& Package::mutable_relationships(const PartName& source) {
    auto it = rels_.find(source);
    if (it != rels_.end()) return it->second;
    const std::string& spelled = has_part(source) ? part(source).name : source.str();
    Relationships rels = no_relationships(spelled);
    if (const auto r = index_.find(PartName(rels.part)); r != index_.end()) {
        const Part& p = parts_[r->second];
        rels.part = p.name;
        if (!std::holds_alternative<InArchive>(p.state)) {
            core::internal_error("os relacionamentos de " + spelled + " ja foram finalizados");
        }
        rels = read_relationships(
            read_part(rels.part), spelled,
            [this](const PartName& n) -> std::optional<std::string> {
                const auto found = index_.find(n);
                if (found == index_.end()) return std::nullopt;
                return parts_[found->second].name;
            },
            rels.part + " em " + path());
    }
    return rels_.emplace(source, std::move(rels)).first->second;
}

const Relationships& Package::relationships(const PartName& source) {
    return mutable_relationships(source);
}

std::optional<Relationship> Package::find_relationship_by_id(const PartName& source,
                                                             const std::string& id) {
    const Relationships& rels = relationships(source);
    const auto it = rels.by_id.find(id);
    if (it == rels.by_id.end()) return std::nullopt;
    return rels.list[it->second];
}

std::optional<Relationship> Package::find_relationship(const PartName& source,
                                                       const std::string& type) {
    for (const Relationship& r : relationships(source).list) {
        if (!r.external && r.type == type) return r;
    }
    return std::nullopt;
}

void Package::remove_relationship(const PartName& source, const std::string& id) {
    remove_from(mutable_relationships(source), id);
}

std::string Package::add_relationship(const PartName& source, const std::string& type,
                                      const PartName& target) {
    const std::string& spelled = has_part(target) ? part(target).name : target.str();
    const std::string& from = has_part(source) ? part(source).name : source.str();
    return add_to(mutable_relationships(source),
                  {"", type, relative_reference(from, spelled), false, spelled});
}

std::string Package::add_external_relationship(const PartName& source, const std::string& type,
                                               const std::string& target) {
    return add_to(mutable_relationships(source), {"", type, target, true, ""});
}

std::string Package::relate(const PartName& source, const std::string& type,
                            const PartName& target) {
    if (const Relationship* r = find_by_type_and_target(relationships(source), type, target)) {
        return r->id;
    }
    return add_relationship(source, type, target);
}

std::string Package::copy_part_tree(const PartName& top, const CopyRule& rule,
                                    PartMap<std::string>& copies) {
    // The parts to copy and their new names first, so that every relationship of a copy can
    // then point at the copy of its target. A target the package lacks is not copied: the
    // copies relate to it as the originals do.
    std::vector<std::string> todo{top.str()};
    std::vector<std::string> made;  // originals, as spelled
    while (!todo.empty()) {
        const PartName original = std::move(todo.back());
        todo.pop_back();
        if (copies.count(original) || !has_part(original)) continue;
        const Part& from = part(original);
        std::variant<InArchive, Parsed, Finished, Removed> state = InArchive{0};
        if (const auto* f = std::get_if<Finished>(&from.state)) {
            state = Finished{f->deflated};  // the same content, compressed once
        } else if (const auto* p = std::get_if<Parsed>(&from.state)) {
            XmlDoc doc(xmlCopyDoc(p->doc.get(), 1));
            if (!doc) throw std::runtime_error("sem memoria para copiar " + from.name);
            state = Parsed{std::move(doc)};
        } else {
            state = std::get<InArchive>(from.state);
        }
        const std::string spelled = from.name;
        const auto [stem, extension] = stem_and_extension(spelled);
        const std::string name = new_part_name(stem, extension);
        add(name, std::move(state));
        copies.emplace(spelled, name);
        made.push_back(spelled);
        unfinished_copies_.push_back(name);
        if (const auto o = types_.overrides.find(original); o != types_.overrides.end()) {
            add_override(types_, name, std::string(types_.types[o->second]));
        }
        for (const Relationship& r : relationships(original).list) {
            if (!r.external && rule(r, content_type(r.target_part)) == CopyAction::own &&
                !copies.count(r.target_part)) {
                todo.push_back(r.target_part);
            }
        }
    }
    for (const std::string& original : made) {
        const std::string& name = copies.at(original);
        // The same ids as the original's, so that the copy's markup stays valid.
        Relationships rels = no_relationships(name);
        for (Relationship r : relationships(original).list) {
            if (!r.external) {
                if (const auto c = copies.find(r.target_part);
                    c != copies.end() && rule(r, content_type(r.target_part)) == CopyAction::own) {
                    r.target_part = c->second;
                }
                r.target = relative_reference(name, r.target_part);
            }
            add_as_is(rels, std::move(r));
        }
        rels.changed = !rels.list.empty();
        rels_.insert_or_assign(name, std::move(rels));
    }
    const auto it = copies.find(top);
    return it == copies.end() ? top.str() : it->second;
}

void Package::save(const std::string& out_path) {
    // Relationships that gained entries, the content types when they did, and what is still in
    // markup, are written out and compressed with the rest, one part at a time.
    for (auto& [source, rels] : rels_) {
        if (!rels.changed) continue;
        if (!has_part(rels.part)) {
            if (content_type(rels.part).empty()) add_default(types_, "rels", RELS_TYPE);
            add(rels.part, Finished{});
        }
        submit(part(rels.part), rels.part, serialize_relationships(rels));
    }
    rels_.clear();
    if (changed(types_)) {
        submit(part(CONTENT_TYPES_PART), CONTENT_TYPES_PART, serialize_content_types(types_));
    }
    for (Part& p : parts_) {
        if (auto* parsed = std::get_if<Parsed>(&p.state)) {
            std::string text = serialize(parsed->doc.get());
            submit(p, p.name, std::move(text));
        }
    }
    deflater().wait_all();
    // Its workers are not needed any more.
    deflater_.reset();

    // What only finding and naming parts needed goes before the archive is written, which holds
    // a record of every entry of its own: the package is spent.
    index_ = {};
    types_ = {};
    next_number_ = {};
    std::vector<OutEntry> entries;
    entries.reserve(parts_.size());
    std::erase_if(parts_, [](const Part& p) { return std::holds_alternative<Removed>(p.state); });
    for (Part& p : parts_) {
        OutEntry e{std::move(p.name), std::nullopt, {}, nullptr};
        if (const auto* in_archive = std::get_if<InArchive>(&p.state)) {
            e.copy_from = in_archive->entry;
        } else {
            e.deflated = std::move(std::get<Finished>(p.state).deflated);
        }
        entries.push_back(std::move(e));
    }
    parts_.clear();
    parts_.shrink_to_fit();
    write_zip_atomically(out_path, zip_, entries);
}

}  // namespace quinzenas::package
