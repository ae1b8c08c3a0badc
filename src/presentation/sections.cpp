/*
 * Regroups the p14 section list of the main presentation part after slides were added or
 * reordered. It records which section each slide began in the template, walks the current slide
 * order to give every slide id a section, and decides the order the sections take. It then
 * rewrites each section's p14:sldIdLst and moves the sections to the end one by one, which leaves
 * them in that order. Section elements, names and ids are reused and never recreated.
 */
#include "presentation/sections.hpp"

#include <libxml/tree.h>

#include <algorithm>
#include <unordered_map>

#include "package/package.hpp"

namespace quinzenas::presentation {

using namespace package;

void regroup_sections(Presentation& prs) {
    xmlNode* list = find_descendant(root(prs.pkg->edit_part(prs.part)), NS_P14, "sectionLst");
    if (!list) return;
    // The template's sections, in order, and the slide that begins each.
    const std::vector<xmlNode*> sections = children(list, NS_P14, "section");
    std::unordered_map<std::string, std::size_t> begins;  // slide id -> section
    for (std::size_t s = 0; s < sections.size(); ++s) {
        xmlNode* ids = first_child(sections[s], NS_P14, "sldIdLst");
        std::vector<xmlNode*> members = children(ids, NS_P14, "sldId");
        // Only a section's first listed slide can begin it, so a section listed with no slides is
        // never begun.
        if (!members.empty()) begins.emplace(attr(members.front(), "id").value_or(""), s);
    }
    // Walk the slides: each begins its section again or joins the one begun last.
    std::vector<std::vector<std::string>> members(sections.size());
    std::vector<std::size_t> begun;
    for (xmlNode* e : slide_id_entries(prs)) {
        const std::string id = attr(e, "id").value_or("");
        auto b = begins.find(id);
        // The check on `begun` keeps each section in it at most once, so it lists distinct
        // sections in the order they begin.
        if (b != begins.end() && std::find(begun.begin(), begun.end(), b->second) == begun.end()) {
            begun.push_back(b->second);
        } else if (begun.empty()) {
            begun.push_back(0);
        }
        members[begun.back()].push_back(id);
    }
    // Sections in the order they begin, each followed by the empty ones that followed it.
    std::vector<bool> placed(sections.size(), false);
    std::vector<std::size_t> order;
    const auto place_empty_after = [&](std::size_t s) {
        for (std::size_t t = s; t < sections.size() && !placed[t] && members[t].empty(); ++t) {
            order.push_back(t);
            placed[t] = true;
        }
    };
    // Empty sections at the head of the list stay at the head, ahead of any section that is begun.
    place_empty_after(0);
    for (std::size_t s : begun) {
        if (placed[s]) continue;
        order.push_back(s);
        placed[s] = true;
        // The empty sections that directly followed a section in the template stay right after it.
        place_empty_after(s + 1);
    }
    // Sections still unplaced go last, in their template order.
    for (std::size_t s = 0; s < sections.size(); ++s) {
        if (!placed[s]) order.push_back(s);
    }
    for (std::size_t s : order) {
        xmlNode* section = sections[s];
        xmlNode* ids = first_child(section, NS_P14, "sldIdLst");
        if (!ids) ids = add_child(section, "sldIdLst");
        while (xmlNode* old = ids->children) remove_node(old);
        for (const std::string& id : members[s]) set_attr(add_child(ids, "sldId"), "id", id);
        // Moving each section to the end, in `order`, leaves the whole list in that order.
        move_to_end(section);
    }
}

}  // namespace quinzenas::presentation
