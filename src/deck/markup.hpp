#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/activity.hpp"
#include "inputs/settings.hpp"

namespace quinzenas::deck {

inline constexpr long long ROUND_ADJ_QUAD = 12000;
inline constexpr long long ROUND_ADJ_MARK = 30000;

// The largest shape id a presentation may hold: ids are 32-bit unsigned numbers.
inline constexpr long long MAX_SHAPE_ID = 4294967295;

// The overlay markup of a run: fill and outline fragments per colour key, and the one shape id
// counter shared by every slide.
struct Markup {
    std::map<core::ColourKey, std::string> fill_xml;
    std::map<core::ColourKey, std::string> line_xml;
    long long shape_id_counter = 9000;
    // Once the counter reaches MAX_SHAPE_ID, ids are taken below it, from the gaps between the
    // ids of the fortnight slide (which every copy keeps), from 1 up: those ids, sorted; the
    // last id taken below; and the shape holding the highest of them, as a stop names it when
    // no id is left.
    std::vector<long long> ids_in_use;
    long long taken_below = 0;
    std::string highest_shape;
};

// Consecutive shape ids: `first` and the `count` - 1 that follow.
struct IdRun {
    long long first = 0;
    long long count = 0;
};

// `count` new shape ids: above the counter while it stays within MAX_SHAPE_ID, then from the
// gaps below. Throws a Stop naming the shape with the highest id when none is left.
std::vector<IdRun> take_ids(Markup& markup, long long count);

// A rounded rectangle to draw, in EMU, with its corner rounding.
struct RoundRect {
    std::string_view name;
    double x, y, w, h;
    long long adj;
};

std::string solid_fill_xml(const std::string& hexcol, long long alpha);

Markup make_markup(const inputs::ColourTables& tables);

// One new shape id, as take_ids gives it.
long long next_id(Markup& markup);

// The rectangle as a shape with the id `id`, appended to `out`; each of the four EMU values is
// written truncated toward zero.
void append_roundrect_xml(std::string& out, long long id, const RoundRect& r,
                          const std::string& fill_xml, const std::string& line_xml);
// The same with the next id of `markup`.
std::string make_roundrect_xml(Markup& markup, const std::string& name, double x_emu, double y_emu,
                               double w_emu, double h_emu, const std::string& fill_xml,
                               long long adj, const std::string& line_xml);

}  // namespace quinzenas::deck
