#include "package/kept_apart.hpp"

#include <libxml/tree.h>

#include <charconv>
#include <stdexcept>
#include <unordered_set>

namespace quinzenas::package {

namespace {

// The text of the comment that stands for run i is STAND_IN followed by i.
constexpr std::string_view STAND_IN = "quinzenas:trecho-mantido:";
constexpr std::string_view OPEN = "<!--";
constexpr std::string_view CLOSE = "-->";

using NodeSet = std::unordered_set<const xmlNode*>;

// Replaces each run of children of `parent` that are neither in `live` nor in `above` (the
// ancestors of live nodes) by a stand-in, and goes down into the children in `above`.
void take_runs(xmlDoc* doc, xmlNode* parent, const NodeSet& live, const NodeSet& above,
               KeptApart& kept) {
    xmlNode* n = parent->children;
    while (n) {
        if (live.count(n)) {
            n = n->next;
            continue;
        }
        if (above.count(n)) {
            take_runs(doc, n, live, above, kept);
            n = n->next;
            continue;
        }
        xmlNode* end = n;
        while (end && !live.count(end) && !above.count(end)) end = end->next;
        kept.runs.push_back(serialize_nodes(doc, n, end));
        const std::string text = std::string(STAND_IN) + std::to_string(kept.runs.size() - 1);
        xmlAddPrevSibling(n, xmlNewDocComment(doc, BAD_CAST text.c_str()));
        while (n != end) {
            xmlNode* next = n->next;
            remove_node(n);
            n = next;
        }
    }
}

// Calls `run(i)` for each stand-in in `markup` and `text(piece)` for the markup between them.
template <typename Text, typename Run>
void walk(std::string_view markup, std::size_t runs, Text text, Run run) {
    const std::string open = std::string(OPEN) + std::string(STAND_IN);
    for (;;) {
        const std::size_t at = markup.find(open);
        if (at == std::string_view::npos) break;
        const char* digits = markup.data() + at + open.size();
        std::size_t i = 0;
        const auto [after, ec] = std::from_chars(digits, markup.data() + markup.size(), i);
        const std::string_view rest(
            after, static_cast<std::size_t>(markup.data() + markup.size() - after));
        if (ec != std::errc() || i >= runs || !rest.starts_with(CLOSE)) {
            throw std::runtime_error("trecho mantido desconhecido na marcacao");
        }
        text(markup.substr(0, at));
        run(i);
        markup = rest.substr(CLOSE.size());
    }
    text(markup);
}

}  // namespace

std::shared_ptr<const KeptApart> keep_apart(xmlDoc* doc, const std::vector<xmlNode*>& keep,
                                            const std::vector<xmlNode*>& open) {
    xmlNode* top = root(doc);
    const NodeSet live_set(keep.begin(), keep.end());
    NodeSet above(open.begin(), open.end());
    for (const std::vector<xmlNode*>* nodes : {&keep, &open}) {
        for (const xmlNode* n : *nodes) {
            for (const xmlNode* p = n->parent; p && p->type == XML_ELEMENT_NODE; p = p->parent) {
                above.insert(p);
            }
        }
    }
    above.insert(top);
    auto kept = std::make_shared<KeptApart>();
    if (!live_set.count(top)) take_runs(doc, top, live_set, above, *kept);
    // What stays in the tree must not read as a stand-in.
    std::size_t seen = 0;
    walk(
        serialize(doc), kept->runs.size(), [](std::string_view) {}, [&](std::size_t) { ++seen; });
    if (seen != kept->runs.size()) {
        throw std::runtime_error("marca de trecho mantido ambigua no documento");
    }
    return kept;
}

std::size_t expanded_size(std::string_view markup, const KeptApart& kept) {
    std::size_t size = 0;
    walk(
        markup, kept.runs.size(), [&](std::string_view text) { size += text.size(); },
        [&](std::size_t i) { size += kept.runs[i].size(); });
    return size;
}

void append_expanded(std::string& out, std::string_view markup, const KeptApart& kept) {
    walk(
        markup, kept.runs.size(), [&](std::string_view text) { out.append(text); },
        [&](std::size_t i) { out.append(kept.runs[i]); });
}

}  // namespace quinzenas::package
