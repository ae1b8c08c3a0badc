#include "presentation/slide_copy.hpp"

#include <libxml/tree.h>

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/stop.hpp"
#include "package/package.hpp"
#include "package/vocabulary.hpp"
#include "presentation/shape_tree.hpp"

namespace quinzenas::presentation {

using namespace package;

namespace {

constexpr const char* NS_DSP = "http://schemas.microsoft.com/office/drawing/2008/diagram";

// The markup of a slide whose trees are worth giving back once copies share it: its tree takes
// about thirteen times its size.
constexpr std::size_t LARGE_SLIDE_BYTES = std::size_t{4} << 20;

// The package's words for what the policy is told, in the presentation's; any other is `other`.
constexpr std::pair<RelationshipKind, Relation> RELATIONS[] = {
    {RelationshipKind::image, Relation::picture},
    {RelationshipKind::audio, Relation::audio},
    {RelationshipKind::video, Relation::video},
    {RelationshipKind::media, Relation::media},
    {RelationshipKind::hd_photo, Relation::hd_photo},
    {RelationshipKind::slide, Relation::slide},
    {RelationshipKind::slide_layout, Relation::layout},
    {RelationshipKind::slide_master, Relation::slide_master},
    {RelationshipKind::notes_master, Relation::notes_master},
    {RelationshipKind::theme, Relation::theme},
    {RelationshipKind::notes_slide, Relation::notes},
    {RelationshipKind::comments, Relation::comments},
};
constexpr std::pair<ContentKind, PartKind> PART_KINDS[] = {
    {ContentKind::presentation_main, PartKind::presentation},
    {ContentKind::slideshow_main, PartKind::presentation},
    {ContentKind::template_main, PartKind::presentation},
    {ContentKind::presentation_macro_main, PartKind::presentation},
    {ContentKind::slideshow_macro_main, PartKind::presentation},
    {ContentKind::template_macro_main, PartKind::presentation},
    {ContentKind::slide, PartKind::slide},
    {ContentKind::slide_layout, PartKind::layout},
    {ContentKind::slide_master, PartKind::slide_master},
    {ContentKind::notes_master, PartKind::notes_master},
    {ContentKind::handout_master, PartKind::handout_master},
    {ContentKind::notes_slide, PartKind::notes},
    {ContentKind::theme, PartKind::theme},
    {ContentKind::presentation_properties, PartKind::presentation_properties},
    {ContentKind::view_properties, PartKind::view_properties},
    {ContentKind::table_styles, PartKind::table_styles},
    {ContentKind::comment_authors, PartKind::comment_authors},
};

template <typename From, typename To, std::size_t N>
To translated(std::optional<From> from, const std::pair<From, To> (&table)[N], To otherwise) {
    if (!from) return otherwise;
    for (const auto& [word, ours] : table) {
        if (word == *from) return ours;
    }
    return otherwise;
}

// What the policy is told of an internal relationship `r`, whose target has `target_type`.
Related related(const Relationship& r, const std::string& target_type) {
    return {translated(relationship_kind(r.type), RELATIONS, Relation::other),
            translated(content_kind(target_type), PART_KINDS, PartKind::other)};
}

// Relates `copy`, a new slide, as a copy of `source`.
CopyIds relate_copy(Presentation& prs, const PartName& source, const PartName& copy,
                    const CopyPolicy& policy) {
    Package& pkg = *prs.pkg;
    CopyIds out;
    std::unordered_map<std::string, std::string>& rid_map = out.kept;
    PartMap<PartName> copies;  // source's parts -> the copy's
    const CopyRule below = [&](const Relationship& r, const std::string& type) {
        return policy(related(r, type)) == Carry::own ? CopyAction::own : CopyAction::share;
    };
    const std::vector<Relationship> list = pkg.relationships(source).all();
    for (const Relationship& r : list) {
        // The copy has its own layout, given when it was made.
        if (!r.external && relationship_kind(r.type) == RelationshipKind::slide_layout) continue;
        const Carry carry =
            r.external ? Carry::share : policy(related(r, pkg.content_type(r.target_part)));
        if (carry == Carry::leave) {
            out.left.insert(r.id);
        } else if (r.external) {
            rid_map[r.id] = pkg.add_external_relationship(copy, r.type, r.target);
        } else if (carry == Carry::share) {
            rid_map[r.id] = pkg.relate(copy, r.type, r.target_part);
        } else {
            const PartName target = pkg.copy_part_tree(r.target_part, below, copies);
            rid_map[r.id] = pkg.relate(copy, r.type, target);
            out.owns_parts = true;
        }
    }
    // A SmartArt data part names the relationship of its slide to the diagram's drawing part.
    for (const Relationship& r : list) {
        if (r.external || relationship_kind(r.type) != RelationshipKind::diagram_data) continue;
        const auto data = copies.find(r.target_part);
        if (data == copies.end()) continue;
        xmlNode* ext = find_descendant(root(pkg.edit_part(data->second)), NS_DSP, "dataModelExt");
        if (!ext) continue;
        const auto drawing = rid_map.find(attr(ext, "relId").value_or(""));
        if (drawing != rid_map.end()) set_attr(ext, "relId", drawing->second);
    }
    return out;
}

// Redirects every relationship reference in the subtree of `n` (the siblings that follow it
// too) through `rel.kept`; the elements that name a relationship the copy left behind go to
// `leaving`.
void redirect(xmlNode* n, const CopyIds& rel, std::vector<xmlNode*>& leaving) {
    for (; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        for (xmlAttr* a = n->properties; a; a = a->next) {
            if (!a->ns || !xmlStrEqual(a->ns->href, BAD_CAST NS_R)) continue;
            const char* name = reinterpret_cast<const char*>(a->name);
            const std::string value = attr(n, name, NS_R).value_or("");
            if (rel.left.count(value)) {
                leaving.push_back(n);
            } else if (const auto it = rel.kept.find(value); it != rel.kept.end()) {
                xmlSetNsProp(n, a->ns, a->name, BAD_CAST it->second.c_str());
            }
        }
        redirect(n->children, rel, leaving);
    }
}

// The extension (p:ext) of an extension list that holds `n`, or nullptr.
xmlNode* enclosing_extension(xmlNode* n) {
    for (; n && n->type == XML_ELEMENT_NODE; n = n->parent) {
        if (is(n, NS_P, "ext") && is(n->parent, NS_P, "extLst")) return n;
    }
    return nullptr;
}

// Takes out of the copy what names one slide only: the slide's creation id (p14:creationId,
// which the presentation program gives each slide it makes, in the extension list of the slide
// or of its shape tree), and the extensions that refer to what the copy left behind (a threaded
// comments part, named by p188:commentRel). An extension list left empty goes too.
void drop_slide_identity(xmlDoc* doc, const std::vector<xmlNode*>& leaving) {
    std::vector<xmlNode*> drop;
    for (xmlNode* n : leaving) {
        if (xmlNode* ext = enclosing_extension(n)) drop.push_back(ext);
    }
    xmlNode* sld = root(doc);
    xmlNode* c_sld = first_child(sld, NS_P, "cSld");
    std::vector<xmlNode*> lists;
    for (xmlNode* owner : {sld, c_sld, first_child(c_sld, NS_P, "spTree")}) {
        if (xmlNode* list = first_child(owner, NS_P, "extLst")) lists.push_back(list);
    }
    for (xmlNode* list : lists) {
        for (xmlNode* ext : children(list, NS_P, "ext")) {
            if (first_child(ext, NS_P14, "creationId")) drop.push_back(ext);
        }
    }
    std::sort(drop.begin(), drop.end());
    drop.erase(std::unique(drop.begin(), drop.end()), drop.end());
    for (xmlNode* ext : drop) remove_node(ext);
    for (xmlNode* list : lists) {
        if (element_children(list).empty()) remove_node(list);
    }
}

}  // namespace

namespace {

// Appends `markup`, a copy of `source`, as a new slide on `layout`, related and redirected as a
// copy; `ids` is how it relates.
Slide finish_copy(Presentation& prs, const PartName& source, const Layout& layout, XmlDoc markup,
                  const CopyPolicy& policy, CopyIds& ids) {
    Slide copy = add_slide(prs, layout, std::move(markup));
    ids = relate_copy(prs, source, copy.part, policy);
    std::vector<xmlNode*> leaving;
    redirect(root(copy.doc), ids, leaving);
    drop_slide_identity(copy.doc, leaving);
    return copy;
}

}  // namespace

Slide copy_slide(Presentation& prs, const Slide& source, const CopyPolicy& policy) {
    CopyIds ids;
    return finish_copy(prs, source.part, slide_layout(prs, source), copy_document(source.doc),
                       policy, ids);
}

SlideSource keep_as_source(const Slide& slide, std::vector<std::string> changed) {
    return SlideSource{slide.part, std::move(changed), serialize(slide.doc), nullptr, nullptr,
                       {},         std::nullopt};
}

Slide copy_slide(Presentation& prs, SlideSource& source, const CopyPolicy& policy) {
    const Layout layout = slide_layout(prs, Slide{source.part, nullptr});
    if (source.small) {
        Slide copy = add_slide(prs, layout, copy_document(source.small.get()));
        if (source.relations) {
            // Every copy relates alike; one that owns no part relates as the first did.
            prs.pkg->set_relationships(copy.part, *source.relations);
        } else if (relate_copy(prs, source.part, copy.part, policy) != source.ids) {
            core::internal_error("copia do slide com relacionamentos diferentes dos da primeira");
        }
        copy.kept = source.kept;
        return copy;
    }
    XmlDoc markup = parse_xml(source.text, source.part.str());
    const bool large = source.text.size() > LARGE_SLIDE_BYTES;
    std::string().swap(source.text);
    Slide copy = finish_copy(prs, source.part, layout, std::move(markup), policy, source.ids);
    if (!source.ids.owns_parts) source.relations = prs.pkg->relationships(copy.part);
    // What every copy changes stays in the tree, with the shape tree, where finish_slide writes,
    // and the extension list that ends it, which what it writes goes before.
    xmlNode* tree = shape_tree(copy);
    std::vector<xmlNode*> keep;
    for (const Shape& shape : shapes(copy)) {
        if (std::find(source.changed.begin(), source.changed.end(), name(shape)) !=
            source.changed.end()) {
            keep.push_back(shape.node);
        }
    }
    if (xmlNode* last = last_element_child(tree); is(last, NS_P, "extLst")) keep.push_back(last);
    source.kept = keep_apart(copy.doc, keep, {tree});
    source.small = copy_document(copy.doc);
    copy.kept = source.kept;
    // The trees of the fortnight slide and of this copy were the most the run held, and the
    // copies that follow are small: what they took goes back to the system.
    if (large) give_back_freed_trees();
    return copy;
}

}  // namespace quinzenas::presentation
