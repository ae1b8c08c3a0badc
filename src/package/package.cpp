/*
 * Keeps an Office Open XML package as one state per part, indexed by position: positions below
 * archived_.size() are the archive's entries by number, and the rest are parts added since, found
 * through added_index_. Look-ups go to the reader's index first and then to added_index_, and a
 * Removed state hides a part from every look-up. Edits move a part from InArchive to Parsed (a
 * libxml2 tree) and then to Finished (handed to the DeflatePool). Relationships are read into
 * rels_ on first use and written as parts when they change. save flushes all of this, waits for
 * the deflater and streams each kept position to the zip writer, after which the package is spent.
 */
#include "package/package.hpp"

#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "core/stop.hpp"
#include "package/vocabulary.hpp"

namespace quinzenas::package {

namespace {

// A zip entry name that can be a part name: no leading "/", no empty, "." or ".." segment and no
// backslash. Anything else is no package we can write back faithfully.
bool valid_part_name(std::string_view name) {
    // The empty name, a leading "/" and any backslash are refused outright; the loop then checks
    // each segment between slashes.
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    // The bound is <= so that the segment after the last slash is checked too; start passes size
    // only after that, which ends the loop. For "ppt/slides/slide1.xml" the segments are "ppt",
    // "slides" and "slide1.xml".
    while (start <= name.size()) {
        std::size_t slash = name.find('/', start);
        if (slash == std::string_view::npos) slash = name.size();
        const std::string_view seg = name.substr(start, slash - start);
        // A trailing "/" marks a folder entry, which some writers add.
        if ((seg.empty() && slash != name.size()) || seg == "." || seg == "..") return false;
        start = slash + 1;
    }
    return true;
}

}  // namespace

// archived_ gets one InArchive state per entry in entry order, so archived_[i] is entry i and an
// archive part's position equals its entry number. Every name is checked before the content types
// part is looked for, so a bad name is reported first.
Package::Package(const std::string& path) : reader_(path) {
    const std::uint64_t count = reader_.entry_count();
    archived_.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::string_view name = reader_.spelling_of(i);
        if (!valid_part_name(name)) {
            throw std::runtime_error("nome de parte invalido no pacote " + path + ": " +
                                     std::string(name));
        }
        archived_.emplace_back(InArchive{i});
    }
    const PartName content_types(CONTENT_TYPES_PART);
    if (!has_part(content_types)) {
        throw std::runtime_error(path + " nao e um pacote Office Open XML (sem " +
                                 std::string(CONTENT_TYPES_PART) + ")");
    }
    // The content types are parsed once here; later edits change types_ in memory, and save writes
    // them only when types_ reports a change.
    types_ = ContentTypes::read(read_part(content_types),
                                std::string(CONTENT_TYPES_PART) + " em " + path);
}

// A name the reader knows is never looked up among added parts, since add refuses any name the
// archive holds, removed or not; a Removed archive entry thus yields nothing. remove_part erases
// removed added parts from added_index_, so the second look-up never meets one.
std::optional<std::size_t> Package::find(const PartName& name) const {
    if (const std::optional<std::uint64_t> entry = reader_.find(name)) {
        const auto at = static_cast<std::size_t>(*entry);
        if (std::holds_alternative<Removed>(archived_[at])) return std::nullopt;
        return at;
    }
    const auto it = added_index_.find(name);
    if (it == added_index_.end()) return std::nullopt;
    return it->second;
}

// Throws for a missing or removed part, so callers of position never get a Removed state.
std::size_t Package::position(const PartName& name) const {
    const std::optional<std::size_t> at = find(name);
    if (!at) throw std::runtime_error("parte ausente no pacote " + path() + ": " + name.str());
    return *at;
}

// Positions run over archived_ and then added_: with 10 entries and 2 added parts, position 11 is
// added_[1].
Package::State& Package::state(std::size_t at) {
    return at < archived_.size() ? archived_[at] : added_[at - archived_.size()].state;
}

const Package::State& Package::state(std::size_t at) const {
    return at < archived_.size() ? archived_[at] : added_[at - archived_.size()].state;
}

// Archive parts are named as the archive spells them, added ones as stored by add.
PartName Package::name_at(std::size_t at) const {
    return at < archived_.size() ? reader_.name_of(at)
                                 : PartName(added_[at - archived_.size()].name);
}

PartName Package::spelled(const PartName& name) const {
    const std::optional<std::size_t> at = find(name);
    return at ? name_at(*at) : name;
}

// The new part takes the next position past all existing ones. When the archive holds the name, ||
// stops before emplace and the index is untouched; otherwise emplace fails for a name already
// added.
std::size_t Package::add(const PartName& name, State state) {
    const std::size_t at = archived_.size() + added_.size();
    if (reader_.find(name) || !added_index_.emplace(name, at).second) {
        core::internal_error("a parte " + name.str() + " ja existe no pacote");
    }
    added_.push_back(Added{name.str(), std::move(state)});
    return at;
}

bool Package::has_part(const PartName& name) const { return find(name).has_value(); }

// Visits positions in order, which is the order in which save writes the entries, and skips
// removed parts.
void Package::each_part(const std::function<void(const PartName& name)>& visit) const {
    for (std::size_t at = 0; at < archived_.size() + added_.size(); ++at) {
        if (!std::holds_alternative<Removed>(state(at))) visit(name_at(at));
    }
}

std::string Package::content_type(const PartName& name) const { return types_.type_of(name); }

// Bytes come straight from the archive entry, so a part that is already parsed or finished raises
// an internal error here.
std::string Package::read_part(const PartName& name, std::uint64_t max_bytes) const {
    const std::size_t at = position(name);
    const State& s = at < archived_.size() ? archived_[at] : added_[at - archived_.size()].state;
    const auto* in_archive = std::get_if<InArchive>(&s);
    if (!in_archive) core::internal_error("a parte " + name.str() + " ja nao e a do arquivo");
    return read_entry(reader_.zip(), in_archive->entry, max_bytes);
}

// Parsing happens once: an InArchive state is replaced by its tree, and later calls get that same
// tree. A Finished part cannot go back to a tree.
xmlDoc* Package::edit_part(const PartName& name) {
    const std::size_t at = position(name);
    State& s = state(at);
    if (std::holds_alternative<Finished>(s)) {
        core::internal_error("a parte " + name.str() + " ja foi finalizada");
    }
    if (const auto* in_archive = std::get_if<InArchive>(&s)) {
        s = Parsed{parse_xml(read_entry(reader_.zip(), in_archive->entry),
                             name_at(at).str() + " em " + path())};
    }
    return std::get<Parsed>(s).doc.get();
}

void Package::set_content_type(const PartName& name, const std::string& type) {
    types_.set_override(name, type);
}

// The part and its relationships part are handled alike, and either may be absent. removed_ counts
// each state turned Removed, and save uses it to size the output. The relationships held for the
// part are dropped, so none are written for it.
void Package::remove_part(const PartName& name) {
    for (const PartName& gone : {name, name.relationships_part()}) {
        const std::optional<std::size_t> at = find(gone);
        if (!at) continue;
        state(*at) = Removed{};
        added_index_.erase(gone);
        types_.remove_override(gone);
        ++removed_;
    }
    rels_.erase(name);
}

void Package::remove_default_type(const std::string& extension) {
    types_.remove_default(extension);
}

void Package::remove_relationship(const PartName& source, const std::string& id) {
    mutable_relationships(source).remove(id);
}

// Any relationships held under the name are replaced by an empty set, unlike add_finished_part,
// which keeps them.
void Package::add_part(const PartName& name, const std::string& type, XmlDoc doc) {
    add(name, Parsed{std::move(doc)});
    rels_.insert_or_assign(name, Relationships(name));
    types_.add_override(name, type);
}

void Package::add_finished_part(const PartName& name, const std::string& type,
                                std::string content) {
    const std::size_t at = add(name, Finished{});
    // Relationships given to the name before the part was added stay.
    rels_.try_emplace(name, Relationships(name));
    types_.add_override(name, type);
    submit(at, std::move(content));
}

// The counter is keyed by the canonical stem and the extension, joined by a newline, and it only
// grows. With slide1 to slide3 present, the first call tries 1, 2 and 3 and returns slide4,
// leaving 5 for the next call. A name is also skipped when its relationships part exists.
PartName Package::new_part_name(const std::string& stem, const std::string& extension,
                                long long first) {
    long long& n =
        next_number_.try_emplace(PartName(stem).canonical() + '\n' + extension, 1).first->second;
    // first can raise the counter but never lower it, so a name is not handed out twice.
    n = std::max(n, first);
    PartName name;
    do {
        name = PartName(stem + std::to_string(n++) + extension);
    } while (has_part(name) || has_part(name.relationships_part()));
    return name;
}

// The pool is made on first use unless use_deflater put one in place; save resets it.
DeflatePool& Package::deflater() {
    if (!deflater_) deflater_ = std::make_unique<DeflatePool>();
    return *deflater_;
}

void Package::use_deflater(std::unique_ptr<DeflatePool> pool) { deflater_ = std::move(pool); }

// The part then holds only the handle to the compressed result, under its package spelling.
void Package::submit(std::size_t at, std::string text) {
    state(at) = Finished{deflater().submit(name_at(at).str(), std::move(text))};
}

// The part becomes Finished whatever state it was in; its held relationships are then written if
// they changed, and dropped.
void Package::finish_part(const PartName& name, PartWriter write) {
    const std::size_t at = position(name);
    state(at) = Finished{deflater().submit(name_at(at).str(), std::move(write))};
    finish_relationships(name);
}

// Each copy is found again by name, so a copy removed since raises through position. Only Parsed
// copies have markup to write; the others (shared archive bytes or already finished) only get
// their relationships flushed.
void Package::finish_copies() {
    for (const PartName& name : unfinished_copies_) {
        auto* parsed = std::get_if<Parsed>(&state(position(name)));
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

// The one writer of a relationships part: made a part when it is new, then compressed.
void Package::write_relationships(const Relationships& rels) {
    // A relationships part the package lacks becomes a new added part, Finished at once; the
    // "rels" default type is added only when no type applies to it yet.
    std::optional<std::size_t> at = find(rels.part());
    if (!at) {
        if (content_type(rels.part()).empty())
            types_.add_default("rels", uri(ContentKind::relationships));
        at = add(rels.part(), Finished{});
    }
    submit(*at, rels.xml());
}

// Unchanged relationships are dropped without being written, so an archived relationships part
// stays as the archive holds it.
void Package::finish_relationships(const PartName& name) {
    // Relationships that are final are written out and compressed now, and no longer held.
    const auto rels = rels_.find(name);
    if (rels == rels_.end()) return;
    if (rels->second.changed()) write_relationships(rels->second);
    rels_.erase(rels);
}

// Held sets are keyed by the name as given, and a new set is named after the source as the package
// spells it. An archived relationships part is read only while it is still the unchanged entry;
// once written, reading it again is an internal error. With no relationships part, the new set is
// empty.
Relationships& Package::mutable_relationships(const PartName& source) {
    auto it = rels_.find(source);
    if (it != rels_.end()) return it->second;
    const PartName from = spelled(source);
    Relationships rels(from);
    if (const std::optional<std::size_t> at = find(rels.part())) {
        if (!std::holds_alternative<InArchive>(state(*at)) || *at >= archived_.size()) {
            core::internal_error("os relacionamentos de " + from.str() + " ja foram finalizados");
        }
        rels = reader_.relationships(from);
    }
    return rels_.emplace(source, std::move(rels)).first->second;
}

const Relationships& Package::relationships(const PartName& source) {
    return mutable_relationships(source);
}

std::optional<Relationship> Package::find_relationship_by_id(const PartName& source,
                                                             const std::string& id) {
    const Relationship* r = relationships(source).find(id);
    return r ? std::optional<Relationship>(*r) : std::nullopt;
}

std::optional<Relationship> Package::find_relationship(const PartName& source,
                                                       const std::string& type) {
    const Relationship* r = relationships(source).first_of_type(type);
    return r ? std::optional<Relationship>(*r) : std::nullopt;
}

// Both ends use the package's spelling, the target is stored as a reference relative to the
// source's folder, and the id of the added relationship is returned.
std::string Package::add_relationship(const PartName& source, const std::string& type,
                                      const PartName& target) {
    PartName to = spelled(target);
    std::string reference = spelled(source).reference_to(to);
    return mutable_relationships(source).add(
        {"", type, std::move(reference), false, std::move(to)});
}

std::string Package::add_external_relationship(const PartName& source, const std::string& type,
                                               const std::string& target) {
    return mutable_relationships(source).add({"", type, target, true, PartName()});
}

// Reuses a relationship that has this type and target, so two calls yield one entry.
std::string Package::relate(const PartName& source, const std::string& type,
                            const PartName& target) {
    if (const Relationship* r = relationships(source).find(type, target)) return r->id;
    return add_relationship(source, type, target);
}

void Package::set_relationships(const PartName& source, const Relationships& rels) {
    Relationships& own = mutable_relationships(source);
    own = rels.kept_in(own.part());
}

// Runs in two passes: a stack walk gives each part it reaches a copied state, a fresh name and its
// content-type override, and then each copy's relationships are built once every copy's name is
// known.
PartName Package::copy_part_tree(const PartName& top, const CopyRule& rule,
                                 PartMap<PartName>& copies) {
    // The parts to copy and their new names first, so that every relationship of a copy can
    // then point at the copy of its target. A target the package lacks is not copied: the
    // copies relate to it as the originals do.
    std::vector<PartName> todo{top};
    std::vector<PartName> made;  // originals, as spelled
    while (!todo.empty()) {
        const PartName original = std::move(todo.back());
        todo.pop_back();
        // A part already in copies, from this call or an earlier one that shares the map, is not
        // copied again.
        if (copies.count(original) || !has_part(original)) continue;
        const std::size_t from = position(original);
        const State& from_state = state(from);
        State copied = InArchive{0};
        if (const auto* f = std::get_if<Finished>(&from_state)) {
            copied = Finished{f->deflated};  // the same content, compressed once
        } else if (const auto* p = std::get_if<Parsed>(&from_state)) {
            // The 1 asks libxml2 for a recursive copy, so edits to the copy leave the original's
            // tree alone.
            XmlDoc doc(xmlCopyDoc(p->doc.get(), 1));
            if (!doc) throw std::runtime_error("sem memoria para copiar " + original.str());
            copied = Parsed{std::move(doc)};
        } else {
            // An unedited part keeps its entry number, so the copy is saved from the same
            // compressed bytes.
            copied = std::get<InArchive>(from_state);
        }
        const PartName spelled_original = name_at(from);
        // The copy keeps the original's stem and extension with a new number, so
        // ppt/charts/chart1.xml may become ppt/charts/chart2.xml.
        const PartName::Numbered numbered = spelled_original.numbered();
        const PartName name = new_part_name(numbered.stem, numbered.extension);
        add(name, std::move(copied));
        copies.emplace(spelled_original, name);
        made.push_back(spelled_original);
        unfinished_copies_.push_back(name);
        // Only an override is copied; without one, the copy has the same extension and gets the
        // same default type.
        if (const std::string* type = types_.override_of(original)) {
            types_.add_override(name, std::string(*type));
        }
        // Only internal targets that the rule owns and that are not copied yet are queued.
        for (const Relationship& r : relationships(original).all()) {
            if (!r.external && rule(r, content_type(r.target_part)) == CopyAction::own &&
                !copies.count(r.target_part)) {
                todo.push_back(r.target_part);
            }
        }
    }
    for (const PartName& original : made) {
        const PartName& name = copies.at(original);
        // The same ids as the original's, so that the copy's markup stays valid.
        Relationships rels(name);
        for (Relationship r : relationships(original).all()) {
            if (!r.external) {
                if (const auto c = copies.find(r.target_part);
                    c != copies.end() && rule(r, content_type(r.target_part)) == CopyAction::own) {
                    r.target_part = c->second;
                }
                // The reference is recomputed from the copy's name for every internal target,
                // owned or shared.
                r.target = name.reference_to(r.target_part);
            }
            rels.add_keeping_id(std::move(r));
        }
        rels_.insert_or_assign(name, std::move(rels));
    }
    // top is missing from copies when the package lacks it, and then it comes back as given.
    const auto it = copies.find(top);
    return it == copies.end() ? top : it->second;
}

void Package::save(const std::string& out_path) {
    // Relationships that gained entries, the content types when they did, and what is still in
    // markup, are written out and compressed with the rest, one part at a time.
    for (const auto& [source, rels] : rels_) {
        // Writing may add relationships parts as new Finished positions, so this runs before
        // anything is counted.
        if (rels.changed()) write_relationships(rels);
    }
    rels_.clear();
    // When unchanged, the content types entry is copied as the archive holds it.
    if (types_.changed()) submit(position(PartName(CONTENT_TYPES_PART)), types_.xml());
    for (std::size_t at = 0; at < archived_.size() + added_.size(); ++at) {
        // After this loop no part is Parsed: each one is InArchive, Finished or Removed, which the
        // writer callback relies on.
        if (auto* parsed = std::get_if<Parsed>(&state(at))) {
            std::string text = serialize(parsed->doc.get());
            submit(at, std::move(text));
        }
    }
    // Every Finished result must be complete before the writer reads it.
    deflater().wait_all();
    // Its workers are not needed any more.
    deflater_.reset();

    // What only finding and naming parts needed goes before the archive is written, which holds
    // a record of every entry of its own: the package is spent. Each entry is described to the
    // writer as it comes, from the part's state.
    added_index_ = {};
    types_ = {};
    next_number_ = {};
    // Removed parts are left out: the entries written are numbered apart from the positions.
    std::vector<std::size_t> kept;
    // kept maps an output index to a position; it stays empty when nothing was removed, and then
    // the index is the position.
    if (removed_ > 0) {
        for (std::size_t at = 0; at < archived_.size() + added_.size(); ++at) {
            if (!std::holds_alternative<Removed>(state(at))) kept.push_back(at);
        }
    }
    // For example, 10 entries, 3 added parts and 2 removed give 11 entries written.
    const std::size_t count = archived_.size() + added_.size() - removed_;
    write_zip_atomically(out_path, reader_.zip(), count, [this, &kept](std::size_t i) {
        const std::size_t at = kept.empty() ? i : kept[i];
        State& s = state(at);
        OutEntry e{at < archived_.size() ? std::string(reader_.spelling_of(at))
                                         : std::move(added_[at - archived_.size()].name),
                   std::nullopt, nullptr};
        if (const auto* in_archive = std::get_if<InArchive>(&s)) {
            e.copy_from = in_archive->entry;
        } else {
            // Only Finished can remain besides InArchive, since Parsed parts were submitted above
            // and Removed ones are not in kept.
            e.deflated = std::move(std::get<Finished>(s).deflated);
        }
        s = InArchive{0};  // handed over
        return e;
    });
    // Swapping with empty vectors frees their storage, not only their contents.
    std::vector<State>().swap(archived_);
    std::vector<Added>().swap(added_);
}

}  // namespace quinzenas::package
