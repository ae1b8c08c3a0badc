/*
 * Collects a slide's shape ids and gives out fresh ones for the shapes added to copies of it.
 * shape_ids walks the whole shape tree. reserve_ids loads a ShapeIdAllocator with that result.
 * take_ids then gives out runs of ids, first above the highest id and then in the gaps below it.
 * The gap search depends on `in_use` being sorted, which shape_ids guarantees.
 */
#include "presentation/shape_ids.hpp"

#include <libxml/tree.h>

#include <algorithm>
#include <cstdint>

#include "core/text.hpp"
#include "presentation/shape_tree.hpp"

namespace quinzenas::presentation {

using namespace package;

ShapeIds shape_ids(const Slide& slide) {
    ShapeIds out;
    // Starting at -1 lets a shape whose only id is 0 still record its name.
    long long highest = -1;
    const auto walk = [&](const auto& self, xmlNode* n) -> void {
        for (; n; n = n->next) {
            if (n->type != XML_ELEMENT_NODE) continue;
            // Only the local name is compared, so cNvPr counts in any namespace.
            if (xmlStrEqual(n->name, BAD_CAST "cNvPr")) {
                const std::optional<std::uint32_t> id =
                    core::number_in<std::uint32_t>(attr(n, "id").value_or(""));
                if (id) {
                    out.ids.push_back(*id);
                    // The comparison is strict, so the first shape holding the highest id keeps
                    // the name.
                    if (*id > highest) {
                        highest = *id;
                        out.highest_name = attr(n, "name").value_or("");
                    }
                }
            }
            self(self, n->children);
        }
    };
    walk(walk, shape_tree(slide)->children);
    std::sort(out.ids.begin(), out.ids.end());
    out.ids.erase(std::unique(out.ids.begin(), out.ids.end()), out.ids.end());
    return out;
}

void reserve_ids(ShapeIdAllocator& allocator, const ShapeIds& ids) {
    allocator.counter = std::max(allocator.counter, ids.highest());
    allocator.in_use = ids.ids;
}

std::optional<std::vector<IdRun>> take_ids(ShapeIdAllocator& allocator, long long count) {
    std::vector<IdRun> runs;
    // The inner min keeps the subtraction from going negative. With a counter of 4294967290 and a
    // count of 10, `above` is 5: the run is {4294967291, 5} and 5 ids are left for the gaps.
    const long long above =
        std::min(count, MAX_SHAPE_ID - std::min(allocator.counter, MAX_SHAPE_ID));
    if (above > 0) {
        runs.push_back({allocator.counter + 1, above});
        allocator.counter += above;
        count -= above;
    }
    // Below: the gaps between the ids in use, up to the highest of them (every id above it was
    // taken by the counter).
    const std::vector<long long>& used = allocator.in_use;
    // The search resumes after the last id given out below, so repeated calls never give out an id
    // twice.
    auto next_used = std::upper_bound(used.begin(), used.end(), allocator.taken_below);
    while (count > 0) {
        const long long from = allocator.taken_below + 1;
        while (next_used != used.end() && *next_used < from) ++next_used;
        // No used id lies at or above `from`, and every id above the highest was already taken by
        // the counter, so nothing is left.
        if (next_used == used.end()) return std::nullopt;
        if (*next_used == from) {
            allocator.taken_below = from;
            continue;
        }
        // With in_use {1, 2, 5}, taken_below 0 and a count of 2: ids 1 and 2 are used and skipped,
        // then from 3 the gap up to 5 gives the run {3, 2}.
        const long long n = std::min(count, *next_used - from);
        runs.push_back({from, n});
        allocator.taken_below += n;
        count -= n;
    }
    return runs;
}

}  // namespace quinzenas::presentation
