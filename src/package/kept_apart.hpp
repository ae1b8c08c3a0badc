#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "package/xml.hpp"

namespace quinzenas::package {

// A tree whose copies change only a few of its nodes, made small: each run of sibling nodes that
// is neither one of those nodes, nor inside one, nor above one is taken out of the tree and kept
// as its markup, once for every copy, and a comment stands in the tree where the run was. A
// copy's markup is then its small tree's with each stand-in written out as its run: the same bytes
// the whole tree gives.
struct KeptApart {
    std::vector<std::string> runs;  // the stand-in numbered i is runs[i]
};

// Takes out of the element tree of `doc` every run of nodes that is neither in `keep` (kept whole)
// nor in `open` (kept, but not their children) nor above a node of either; the nodes outside the
// root element stay. Throws std::runtime_error when the tree already holds a comment that reads
// as a stand-in.
std::shared_ptr<const KeptApart> keep_apart(xmlDoc* doc, const std::vector<xmlNode*>& keep,
                                            const std::vector<xmlNode*>& open);

// The size of `markup` with each stand-in written out as its run, and `markup` so written.
std::size_t expanded_size(std::string_view markup, const KeptApart& kept);
void append_expanded(std::string& out, std::string_view markup, const KeptApart& kept);

}  // namespace quinzenas::package
