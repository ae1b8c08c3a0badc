#pragma once
#include <optional>
#include <string>
#include <vector>

#include "presentation/presentation.hpp"

namespace quinzenas::presentation {

// The largest shape id a presentation may hold: ids are 32-bit unsigned numbers.
inline constexpr long long MAX_SHAPE_ID = 4294967295;

// The shape ids of a slide: every cNvPr of its shape tree, in any namespace (p:cNvPr, p14:cNvPr
// of an ink content part), inside groups, content parts and both branches of
// mc:AlternateContent, sorted and each once; ids that are not integers in 0..MAX_SHAPE_ID are
// left out. `highest_name` is the name of the first shape holding the highest.
struct ShapeIds {
    std::vector<long long> ids;
    std::string highest_name;
    long long highest() const { return ids.empty() ? 0 : ids.back(); }
};
ShapeIds shape_ids(const Slide& slide);

// Consecutive shape ids: `first` and the `count` - 1 that follow.
struct IdRun {
    long long first = 0;
    long long count = 0;
};

// Gives out new shape ids for copies of one slide: above `counter` while it stays within
// MAX_SHAPE_ID, then from the gaps between the slide's ids (`in_use`, as shape_ids gives them),
// from 1 up; `taken_below` is the last id given out below.
struct ShapeIdAllocator {
    long long counter = 0;
    std::vector<long long> in_use;
    long long taken_below = 0;
};

// Makes `ids` the ids in use and raises the counter to their highest.
void reserve_ids(ShapeIdAllocator& allocator, const ShapeIds& ids);

// `count` new ids in order; absent when no id is left for them.
std::optional<std::vector<IdRun>> take_ids(ShapeIdAllocator& allocator, long long count);

}  // namespace quinzenas::presentation
