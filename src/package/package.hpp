#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "package/content_types.hpp"
#include "package/deflate.hpp"
#include "package/package_reader.hpp"
#include "package/part_name.hpp"
#include "package/relationships.hpp"
#include "package/xml.hpp"
#include "package/zip.hpp"

namespace quinzenas::package {

// What a copy of a part tree does with a relationship of a part it copies: copy the target with
// it (own), or relate the copy to the very same target (share).
enum class CopyAction { share, own };
using CopyRule = std::function<CopyAction(const Relationship& r, const std::string& target_type)>;

// An Office Open XML package read from a zip archive and edited in memory, then saved to another
// file. It keeps the packaging rules: every part is found by its canonical name (PartName) in
// constant time, whatever the number of parts; each part is in one state at a time: in the
// archive (saved with its compressed bytes as they are), parsed (being edited; serialized on
// save) or finished (compressed, no longer editable); new names are allocated by the package and
// never collide with a part or with a relationships part that exists; content types and
// relationships stay consistent with the parts. The parts of the archive are known by their
// entry numbers (PackageReader); only parts added are held by name.
class Package {
  public:
    // Opens the archive read-only; its bytes are read as parts are needed. Throws when it is no
    // package: no content types, a name that cannot be a part name, or two entries that hold
    // the same part.
    explicit Package(const std::string& path);

    const std::string& path() const { return reader_.path(); }

    bool has_part(const PartName& name) const;
    // Calls `visit` with the name of each part, in the order they are saved, as the package
    // spells it.
    void each_part(const std::function<void(const PartName& name)>& visit) const;
    // The content type of a part (override first, then default), or "".
    std::string content_type(const PartName& name) const;
    // The content of a part that is still as in the archive, when it claims at most `max_bytes`.
    std::string read_part(const PartName& name,
                          std::uint64_t max_bytes = MAX_WHOLE_PART_BYTES) const;

    // The markup of a part, parsed on first use; the part is then saved from this tree.
    xmlDoc* edit_part(const PartName& name);

    // Gives the part `type` as its own content type.
    void set_content_type(const PartName& name, const std::string& type);
    // Takes the part out of the package, with its own content type and its relationships. What
    // relates to it is the caller's to change.
    void remove_part(const PartName& name);
    // The default content type of an extension goes.
    void remove_default_type(const std::string& extension);

    // Adds a new part with its markup and content type.
    void add_part(const PartName& name, const std::string& type, XmlDoc doc);
    // Adds a new part whose content is final as given (markup written beforehand, or bytes such as
    // an embedded package), with its content type, and hands it over to be compressed. It cannot
    // be edited; relationships from it (given before it was added, or after) are written at the
    // save.
    void add_finished_part(const PartName& name, const std::string& type, std::string content);

    // A name for a new part: `stem`, a number, `extension` ("ppt/slides/slide", ".xml"), the
    // first number from `first` on (and past the names given before) that names neither a part
    // nor a part with relationships.
    PartName new_part_name(const std::string& stem, const std::string& extension,
                           long long first = 1);

    // Fixes the content of a part, which `write` writes on one of the deflater's workers, and
    // hands it over to be compressed; its markup tree, if any, is freed and the part may not be
    // edited again. Its relationships, when they changed, are fixed and handed over too, and may
    // not be read or changed again. A failure to make or compress an earlier part comes out of
    // this call or of the save.
    void finish_part(const PartName& name, PartWriter write);

    const Relationships& relationships(const PartName& source);
    // The relationship of `source` with this id, if any.
    std::optional<Relationship> find_relationship_by_id(const PartName& source,
                                                        const std::string& id);
    // The first internal relationship of `source` of this type, if any.
    std::optional<Relationship> find_relationship(const PartName& source, const std::string& type);
    // Removes the relationship of `source` with this id, if there is one.
    void remove_relationship(const PartName& source, const std::string& id);
    // Adds a relationship from `source` to the part `target` and returns its new id.
    std::string add_relationship(const PartName& source, const std::string& type,
                                 const PartName& target);
    std::string add_external_relationship(const PartName& source, const std::string& type,
                                          const std::string& target);
    // The id of a relationship of `source` with this type and target part, made if there is none.
    std::string relate(const PartName& source, const std::string& type, const PartName& target);
    // Makes `rels` (another part's relationships) the relationships of `source`, in place of
    // those it has.
    void set_relationships(const PartName& source, const Relationships& rels);

    // Copies `part`, and every part it reaches through relationships that `rule` says to own,
    // under new names beside the originals ("ppt/charts/chart1.xml" -> "ppt/charts/chart2.xml").
    // A copy has its original's content, content type and relationships with the same ids and
    // types, so that the ids its markup holds stay valid: to the copies of owned targets, to the
    // very same parts otherwise (media, say), and to the same external targets. `copies` maps
    // originals to their copies; a part reached twice is copied once. Returns the copy of
    // `part`; a part the package lacks is not copied (its name comes back). Unchanged content is
    // saved from the original's compressed bytes.
    PartName copy_part_tree(const PartName& part, const CopyRule& rule, PartMap<PartName>& copies);

    // Finishes every part copied by copy_part_tree since the last call, with its relationships,
    // so that copies are not held until the save: their markup, when it was edited, is written
    // and compressed on a worker.
    void finish_copies();

    // Writes every part to `out_path` atomically: unchanged parts with their compressed bytes as
    // they are, edited and new parts serialized once. The package is spent then: neither it nor
    // any markup tree of it may be used afterwards.
    void save(const std::string& out_path);

    // The workers that compress finished parts; by default one per core, started by the first
    // finished part. Tests put a pool of their own in its place before the first part is done.
    void use_deflater(std::unique_ptr<DeflatePool> pool);

  private:
    struct InArchive {
        std::uint64_t entry;
    };
    struct Parsed {
        XmlDoc doc;
    };
    struct Finished {
        std::shared_ptr<const Deflated> deflated;  // complete once the deflater has been waited for
    };
    struct Removed {};  // left out of the save
    using State = std::variant<InArchive, Parsed, Finished, Removed>;
    // A part the archive does not hold.
    struct Added {
        std::string name;  // as the package spells it
        State state;
    };

    // Parts are numbered in the order they are saved: the archive's entries, then those added.
    std::size_t position(const PartName& name) const;
    std::optional<std::size_t> find(const PartName& name) const;
    State& state(std::size_t at);
    const State& state(std::size_t at) const;
    PartName name_at(std::size_t at) const;
    // The name as the package spells it when it holds the part, else as given.
    PartName spelled(const PartName& name) const;
    std::size_t add(const PartName& name, State state);
    Relationships& mutable_relationships(const PartName& source);
    void submit(std::size_t at, std::string text);
    void write_relationships(const Relationships& rels);
    void finish_relationships(const PartName& source);
    DeflatePool& deflater();

    PackageReader reader_;
    std::vector<State> archived_;  // by entry
    std::vector<Added> added_;
    PartMap<std::size_t> added_index_;  // -> position
    ContentTypes types_;
    PartMap<Relationships> rels_;  // by source part, read on first use
    // The next number to try for a new name, by stem and extension.
    std::unordered_map<std::string, long long> next_number_;
    std::unique_ptr<DeflatePool> deflater_;
    std::vector<PartName> unfinished_copies_;
    std::size_t removed_ = 0;  // parts left out of the save
};

}  // namespace quinzenas::package
