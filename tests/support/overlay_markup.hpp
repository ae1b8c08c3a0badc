#pragma once
// Overlay markup one shape or one slide at a time, as the tests build it.
#include <string>
#include <vector>

#include "core/date.hpp"
#include "deck/overlay_kit.hpp"
#include "deck/overlays.hpp"
#include "inputs/workbook.hpp"
#include "schedule/geometry.hpp"

namespace quinzenas::test {

// One new shape id, as take_ids gives it.
inline long long next_id(deck::OverlayKit& kit) { return deck::take_ids(kit, 1).front().first; }

// A rounded rectangle with the next id of `kit`.
inline std::string make_roundrect_xml(deck::OverlayKit& kit, const std::string& name, double x_emu,
                                      double y_emu, double w_emu, double h_emu,
                                      const std::string& fill_xml, long long adj,
                                      const std::string& line_xml) {
    std::string s;
    deck::append_roundrect_xml(s, next_id(kit), {name, x_emu, y_emu, w_emu, h_emu, adj}, fill_xml,
                               line_xml);
    return s;
}

// The overlays of `p_end` as shape markup.
inline std::string overlay_shapes(const schedule::Plan& plan, core::Date p_end,
                                  const std::vector<inputs::Quadrant>& quads, double marker_frac,
                                  deck::OverlayKit& kit) {
    std::string shapes;
    deck::append_overlays(shapes, deck::plan_overlays(plan, p_end, quads, marker_frac, kit), kit);
    return shapes;
}

}  // namespace quinzenas::test
