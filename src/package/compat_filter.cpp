/*
 * Applies the markup compatibility rules to an element stream. CompatFilter receives element opens
 * and closes in document order and answers keep, unwrap (its content replaces it) or skip (it goes
 * with its subtree). The answer depends on the in-scope Ignorable namespaces, on AlternateContent
 * branches and on the caller's list of understood namespaces. Each open pushes a frame of prefix
 * bindings and ignorable namespaces, and the matching close pops it. Inside a skipped subtree only
 * a depth counter moves, so every open must be paired with a close. apply_compat_filter drives
 * this over a parsed tree and edits nodes according to each verdict.
 */
#include "package/compat_filter.hpp"

#include <libxml/tree.h>

#include <algorithm>
#include <memory>

namespace quinzenas::package {

namespace {

std::string_view chars(const xmlChar* s) {
    return s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view();
}

// The words of a list separated by white space ("x14ac xr").
std::vector<std::string_view> words(std::string_view list) {
    std::vector<std::string_view> out;
    constexpr std::string_view SPACE = " \t\r\n";
    // Example: "  x14ac xr" gives "x14ac" and "xr"; an empty or all-blank list gives nothing.
    for (std::size_t at = list.find_first_not_of(SPACE); at != std::string_view::npos;) {
        // For the last word find_first_of gives npos, which min clamps to the list's end.
        const std::size_t end = std::min(list.find_first_of(SPACE, at), list.size());
        out.push_back(list.substr(at, end - at));
        at = list.find_first_not_of(SPACE, end);
    }
    return out;
}

// The attribute `local` in namespace `uri` ("" for none), or "".
std::string_view attribute(std::span<const CompatAttribute> attrs, std::string_view uri,
                           std::string_view local) {
    for (const CompatAttribute& a : attrs) {
        // Absent and empty-valued attributes both give "".
        if (a.uri == uri && a.local == local) return a.value;
    }
    return {};
}

}  // namespace

bool CompatFilter::is_understood(std::string_view uri) const {
    return std::any_of(understood.begin(), understood.end(),
                       [&](const char* ns) { return uri == ns; });
}

bool CompatFilter::ignored_attribute(std::string_view uri) const {
    if (uri.empty()) return false;
    // Attributes in the mc namespace itself, such as Ignorable, are always dropped from kept
    // elements.
    if (uri == NS_MC) return true;
    return std::find(ignorable.begin(), ignorable.end(), uri) != ignorable.end() &&
           !is_understood(uri);
}

Compat CompatFilter::open(std::string_view uri, std::string_view local,
                          std::span<const NamespaceDecl> decls,
                          std::span<const CompatAttribute> attrs) {
    // Nested opens only count depth, so that close can find where the skipped subtree ends; no
    // frame or binding is recorded for them.
    if (skipped_depth) {
        ++skipped_depth;
        return Compat::skip;
    }
    Frame frame;
    // The element's own declarations are pushed before resolving, so they apply to its Ignorable
    // and Requires.
    for (const NamespaceDecl& d : decls) prefixes.emplace_back(d.prefix, d.uri);
    frame.prefixes = decls.size();
    const auto resolve = [&](std::string_view prefix) -> const std::string* {
        // The newest binding is searched first, so an inner redeclaration of a prefix shadows the
        // outer one.
        for (auto p = prefixes.rbegin(); p != prefixes.rend(); ++p) {
            if (p->first == prefix) return &p->second;
        }
        return nullptr;
    };
    for (std::string_view prefix : words(attribute(attrs, NS_MC, "Ignorable"))) {
        // A prefix that resolves to nothing is passed over.
        if (const std::string* ns = resolve(prefix)) {
            ignorable.push_back(*ns);
            ++frame.ignorable;
        }
    }

    // The pointer stays valid because frames is not changed until the push_back below, after its
    // last use.
    Frame* parent = frames.empty() ? nullptr : &frames.back();
    if (parent && parent->alternate) {
        // Only a branch of the alternatives, the first that applies, is read.
        bool applies = false;
        // An empty Requires gives all_of true, so such a Choice applies.
        if (uri == NS_MC && local == "Choice") {
            // Requires, on an element of mc itself, has no namespace.
            const std::vector<std::string_view> required = words(attribute(attrs, "", "Requires"));
            applies = std::all_of(required.begin(), required.end(), [&](std::string_view p) {
                const std::string* ns = resolve(p);
                return ns && is_understood(*ns);
            });
        } else if (uri == NS_MC && local == "Fallback") {
            applies = true;
        }
        // Example: a Choice that requires an unknown namespace is skipped. A following Fallback is
        // unwrapped and sets branch_taken, so any later branch is skipped. Any other element
        // directly under AlternateContent is skipped.
        frame.verdict = applies && !parent->branch_taken ? Compat::unwrap : Compat::skip;
        if (frame.verdict == Compat::unwrap) parent->branch_taken = true;
    } else if (uri == NS_MC) {
        // Other mc elements that are not inside an AlternateContent are skipped.
        frame.verdict = local == "AlternateContent" ? Compat::unwrap : Compat::skip;
        frame.alternate = local == "AlternateContent";
    } else if (ignored_attribute(uri)) {
        frame.verdict = Compat::skip;
    }

    // No frame is pushed for a skipped element, so its bindings are undone now; skipped_depth = 1
    // makes its own close return skip.
    if (frame.verdict == Compat::skip) {
        prefixes.resize(prefixes.size() - frame.prefixes);
        ignorable.resize(ignorable.size() - frame.ignorable);
        skipped_depth = 1;
        return Compat::skip;
    }
    frames.push_back(frame);
    return frame.verdict;
}

Compat CompatFilter::close() {
    // The count reaches 0 at the close of the skipped element itself.
    if (skipped_depth) {
        --skipped_depth;
        return Compat::skip;
    }
    // Copied because pop_back destroys the frame.
    const Frame frame = frames.back();
    frames.pop_back();
    prefixes.resize(prefixes.size() - frame.prefixes);
    ignorable.resize(ignorable.size() - frame.ignorable);
    return frame.verdict;
}

namespace {

struct XmlCharFree {
    void operator()(xmlChar* s) const { xmlFree(s); }
};

void apply_to(xmlDoc* doc, xmlNode* node, CompatFilter& mc);

void apply_to_children(xmlDoc* doc, xmlNode* parent, CompatFilter& mc) {
    // next is taken first because apply_to may unlink and free c.
    for (xmlNode* c = parent->children; c;) {
        xmlNode* next = c->next;
        if (c->type == XML_ELEMENT_NODE) apply_to(doc, c, mc);
        c = next;
    }
}

// The element `node` as the streaming parser would hand it over, through `mc`, and then its
// content.
void apply_to(xmlDoc* doc, xmlNode* node, CompatFilter& mc) {
    std::vector<NamespaceDecl> decls;
    for (xmlNs* ns = node->nsDef; ns; ns = ns->next) {
        decls.push_back({chars(ns->prefix), chars(ns->href)});
    }
    // values keeps the strings alive while attrs holds views into them, until the open call below
    // returns.
    std::vector<std::unique_ptr<xmlChar, XmlCharFree>> values;
    std::vector<CompatAttribute> attrs;
    for (xmlAttr* a = node->properties; a; a = a->next) {
        values.emplace_back(xmlNodeListGetString(doc, a->children, 1));
        attrs.push_back({a->ns ? chars(a->ns->href) : std::string_view(), chars(a->name),
                         chars(values.back().get())});
    }
    const Compat verdict = mc.open(node->ns ? chars(node->ns->href) : std::string_view(),
                                   chars(node->name), decls, attrs);
    if (verdict == Compat::keep) {
        // next is taken before xmlRemoveProp frees a.
        for (xmlAttr* a = node->properties; a;) {
            xmlAttr* next = a->next;
            if (a->ns && mc.ignored_attribute(chars(a->ns->href))) xmlRemoveProp(a);
            a = next;
        }
    }
    // Children are visited before close, so this frame's bindings and ignorables stay in scope for
    // them.
    if (verdict != Compat::skip) apply_to_children(doc, node, mc);
    mc.close();
    if (verdict == Compat::unwrap && node->parent && node->parent->type == XML_ELEMENT_NODE) {
        // Its content takes its place; namespaces it declared are declared again where needed.
        while (xmlNode* c = node->children) {
            xmlUnlinkNode(c);
            const bool element = c->type == XML_ELEMENT_NODE;
            xmlAddPrevSibling(node, c);  // text may be merged into a neighbour and freed
            // Adds declarations on c for namespaces it uses that were declared only on the node
            // being unwrapped.
            if (element) xmlReconciliateNs(doc, c);
        }
    }
    // The root stays for the reader to refuse if it is no element of the reader's.
    if (verdict != Compat::keep && node->parent && node->parent->type == XML_ELEMENT_NODE) {
        // Frees the now-empty unwrapped node, or the skipped node with its whole subtree.
        xmlUnlinkNode(node);
        xmlFreeNode(node);
    }
}

}  // namespace

void apply_compat_filter(xmlDoc* doc, std::span<const char* const> understood) {
    xmlNode* root = xmlDocGetRootElement(doc);
    if (!root) return;
    CompatFilter mc(understood);
    // A root given skip or unwrap is left in place by apply_to.
    apply_to(doc, root, mc);
}

}  // namespace quinzenas::package
