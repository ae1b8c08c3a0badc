/*
 * Reads and rewrites shape text: runs lists the a:r children of one a:p in the shape's p:txBody,
 * and set_text writes a run's a:t child through ensure_child.
 */
#include "presentation/text_runs.hpp"

namespace quinzenas::presentation {

using namespace package;

std::vector<Run> runs(Shape shape, std::size_t paragraph) {
    const std::vector<xmlNode*> paragraphs =
        children(first_child(shape.node, NS_P, "txBody"), NS_A, "p");
    std::vector<Run> out;
    // An index past the last paragraph yields an empty list, not an error.
    if (paragraph >= paragraphs.size()) return out;
    for (xmlNode* r : children(paragraphs[paragraph], NS_A, "r")) out.push_back({r});
    return out;
}

void set_text(Run run, const std::string& text) {
    package::set_text(ensure_child(run.node, NS_A, "t"), text);
}

}  // namespace quinzenas::presentation
