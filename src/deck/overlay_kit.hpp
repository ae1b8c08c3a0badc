#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/activity.hpp"
#include "inputs/settings.hpp"
#include "presentation/shape_ids.hpp"

namespace quinzenas::deck {

inline constexpr long long ROUND_ADJ_QUAD = 12000;
inline constexpr long long ROUND_ADJ_MARK = 30000;
// The outline width of an overlay, in EMU (3/4 point).
inline constexpr long long OVERLAY_OUTLINE_WIDTH = 9525;
// Overlay ids start above this, whatever the fortnight slide holds.
inline constexpr long long FIRST_OVERLAY_ID_AFTER = 9000;

// What a run draws its overlays with: the markup of their fill and outline per colour key, and the
// one shape id allocator shared by every slide (raised above the fortnight slide's ids, which every
// copy keeps), with the name of the fortnight slide's shape holding the highest id, quoted, as a
// stop names it when no id is left.
struct OverlayKit {
    std::map<core::ColourKey, std::string> fill_xml;
    std::map<core::ColourKey, std::string> line_xml;
    presentation::ShapeIdAllocator ids{FIRST_OVERLAY_ID_AFTER, {}, 0};
    std::string highest_shape;
};

// `count` new shape ids from the allocator of `kit`. Throws a Stop naming the shape with the
// highest id when none is left.
std::vector<presentation::IdRun> take_ids(OverlayKit& kit, long long count);

// A rounded rectangle to draw, in EMU, with its corner rounding.
struct RoundRect {
    std::string_view name;
    double x, y, w, h;
    long long adj;
};

// The kit of a run drawn in the colours of `tables`, its allocator not yet raised.
OverlayKit make_overlay_kit(const inputs::ColourTables& tables);

// The rectangle as a shape with the id `id`, appended to `out`; each of the four EMU values is
// written truncated toward zero.
void append_roundrect_xml(std::string& out, long long id, const RoundRect& r,
                          const std::string& fill_xml, const std::string& line_xml);

}  // namespace quinzenas::deck
