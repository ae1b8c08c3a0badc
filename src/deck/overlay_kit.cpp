#include "deck/overlay_kit.hpp"

#include <cmath>

#include "core/stop.hpp"
#include "presentation/fill_and_outline.hpp"
#include "presentation/new_shapes.hpp"
#include "schedule/geometry.hpp"

namespace quinzenas::deck {

namespace {

// The integer part of an EMU value.
long long emu(double value) {
    double t = std::trunc(value);
    // The colours file's checks keep values far inside this range, so this only guards against
    // a fault elsewhere.
    if (!(t > -schedule::MAX_EMU && t < schedule::MAX_EMU)) {
        core::internal_error("coordenada fora do intervalo: " + std::to_string(value));
    }
    return static_cast<long long>(t);
}

}  // namespace

OverlayKit make_overlay_kit(const inputs::ColourTables& tables) {
    OverlayKit kit;
    for (const auto& [key, hex] : tables.color_hex) {
        kit.fill_xml[key] = presentation::solid_fill_markup({hex, tables.alpha_drawing_st.at(key)});
        kit.line_xml[key] = presentation::outline_markup({tables.border_hex.at(key), std::nullopt},
                                                         OVERLAY_OUTLINE_WIDTH);
    }
    return kit;
}

std::vector<presentation::IdRun> take_ids(OverlayKit& kit, long long count) {
    std::optional<std::vector<presentation::IdRun>> runs = presentation::take_ids(kit.ids, count);
    if (!runs) {
        throw core::Stop(
            "o slide de quinzena do modelo nao deixa ids livres para as formas dos "
            "quadrantes: a forma " +
            kit.highest_shape +
            " tem o id mais alto que uma apresentacao admite, e os ids abaixo dele acabaram. "
            "Renumere as formas desse slide (copie-as para um slide novo no programa de "
            "apresentacoes) e rode de novo.");
    }
    return std::move(*runs);
}

void append_roundrect_xml(std::string& out, long long id, const RoundRect& r,
                          const std::string& fill_xml, const std::string& line_xml) {
    // Each value is checked before the next is computed, as the markup is written in this order.
    const long long x = emu(r.x);
    const long long y = emu(r.y);
    const long long cx = emu(r.w);
    const long long cy = emu(r.h);
    presentation::append_shape(out, {id, r.name, x, y, cx, cy, "roundRect", r.adj}, fill_xml,
                               line_xml);
}

}  // namespace quinzenas::deck
