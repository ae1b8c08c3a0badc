/*
 * Words the planned start and end cells for the planner: role_words names the activity and
 * quadrant, and cell_words puts date_cell's reference in front of it. undated_list uses both to
 * follow the first undated cell's message with a counted heading and a line per cell, passed to
 * core::listing.
 */
#include "inputs/cell_words.hpp"

#include "core/listing.hpp"

namespace quinzenas::inputs {

std::string role_words(const Quadrant& q, core::Activity a, bool end) {
    return std::string(end ? "termino" : "inicio") + " da " + core::activity_name(a) +
           " do quadrante " + code_of(q);
}

std::string cell_words(const Quadrant& q, core::Activity a, bool end) {
    return date_cell(q, a, end) + " (" + role_words(q, a, end) + ")";
}

std::string undated_list(const std::vector<Quadrant>& quads,
                         const std::vector<const UndatedCell*>& cells) {
    // One cell is already named in full by the message this follows, so only two or more produce a
    // list.
    if (cells.size() < 2) return "";
    std::vector<std::string> lines;
    lines.reserve(cells.size());
    for (const UndatedCell* c : cells) {
        const Quadrant& q = quads.at(c->quad);
        lines.push_back(date_cell(q, c->act, c->end) + ": " + c->value + " (" +
                        role_words(q, c->act, c->end) + ")");
    }
    return "\nCelulas de inicio e termino que nao sao datas (" + std::to_string(cells.size()) +
           "):" + core::listing(lines);
}

}  // namespace quinzenas::inputs
