#include "deck/overlays.hpp"

#include <algorithm>
#include <map>
#include <tuple>

#include "schedule/calendar.hpp"
#include "schedule/geometry.hpp"

namespace quinzenas::deck {

namespace {

using core::Activity;
using core::ColourKey;
using core::Date;
using core::Status;
using inputs::Quadrant;
using inputs::Span;
using schedule::Image;

// A grid corner on one picture.
struct CornerPoint {
    Image img;
    long long col;
    std::string row;
    auto operator<=>(const CornerPoint&) const = default;
};

// Corner points in the order they were first entered, each with its highest status.
struct CornerMap {
    std::vector<std::pair<CornerPoint, Status>> points;
    std::map<CornerPoint, std::size_t> index;

    void enter(const CornerPoint& p, Status st) {
        auto [it, added] = index.emplace(p, points.size());
        if (added) {
            points.emplace_back(p, st);
        } else if (core::rank_of(st) > core::rank_of(points[it->second].second)) {
            points[it->second].second = st;
        }
    }
};

Status status_of(const Quadrant& q, Activity a, Date p_end) {
    const Span& s = inputs::span_of(q, a);
    return schedule::status(s.start, s.end, p_end);
}

// One overlay to draw: its rectangle and its colours.
struct Overlay {
    RoundRect shape;
    ColourKey key;
};

void plan_rectangles(std::vector<Overlay>& out, Date p_end, const std::vector<Quadrant>& quads) {
    for (const Quadrant& q : quads) {
        const Status st = status_of(q, Activity::geo, p_end);
        if (st == Status::none) continue;
        const schedule::PixelRect r = schedule::quad_pixel_rect(q.c1, q.c2, q.r1, q.r2);
        const schedule::Emu e0 = schedule::to_emu(r.img, r.x0, r.y0);
        const schedule::Emu e1 = schedule::to_emu(r.img, r.x1, r.y1);
        out.push_back(
            {{"Estaqueamento", e0.x, e0.y, e1.x - e0.x, e1.y - e0.y, ROUND_ADJ_QUAD},
             {Activity::geo, st}});
    }
}

void plan_markers(std::vector<Overlay>& out, Activity act, const char* name, Date p_end,
                  const std::vector<Quadrant>& quads, double marker_frac) {
    CornerMap corners;
    for (const Quadrant& q : quads) {
        const Status st = status_of(q, act, p_end);
        if (st == Status::none) continue;
        const Image img = schedule::which_image(q.c1, q.c2);
        corners.enter({img, q.c1, q.r1}, st);
        corners.enter({img, q.c1, q.r2}, st);
        corners.enter({img, q.c2, q.r1}, st);
        corners.enter({img, q.c2, q.r2}, st);
    }
    for (const auto& [p, st] : corners.points) {
        const double px = schedule::col_px(p.img, p.col);
        const double py = schedule::row_px(p.img, p.row);
        const schedule::Emu e = schedule::to_emu(p.img, px, py);
        const double step = schedule::col_step_px(p.img);
        const double mw = (step * marker_frac) * schedule::scale_x(p.img);
        const double mh = (step * marker_frac) * schedule::scale_y(p.img);
        out.push_back({{name, e.x - (mw / 2), e.y - (mh / 2), mw, mh, ROUND_ADJ_MARK}, {act, st}});
    }
}

// Room for one shape's markup beyond its fill and outline, so that a slide's bytes grow once.
constexpr std::size_t SHAPE_MARKUP_BYTES = 900;

void append_overlay_shapes(std::string& out, Date p_end, const std::vector<Quadrant>& quads,
                           double marker_frac, Markup& markup) {
    std::vector<Overlay> overlays;
    plan_rectangles(overlays, p_end, quads);
    plan_markers(overlays, Activity::inf, "Infraestrutura", p_end, quads, marker_frac);
    plan_markers(overlays, Activity::sup, "Superestrutura", p_end, quads, marker_frac);
    std::size_t fragments = 0;
    for (const auto& [key, fill] : markup.fill_xml) {
        fragments = std::max(fragments, fill.size() + markup.line_xml.at(key).size());
    }
    out.reserve(out.size() + overlays.size() * (SHAPE_MARKUP_BYTES + fragments));
    for (const Overlay& o : overlays) {
        append_roundrect_xml(out, markup, o.shape, markup.fill_xml.at(o.key),
                             markup.line_xml.at(o.key));
    }
}

}  // namespace

std::string overlay_shapes(Date p_end, const std::vector<Quadrant>& quads, double marker_frac,
                           Markup& markup) {
    std::string shapes;
    append_overlay_shapes(shapes, p_end, quads, marker_frac, markup);
    return shapes;
}

void add_quadrant_overlays(ooxml::Presentation& prs, const ooxml::Slide& slide, Date p_end,
                           const std::vector<Quadrant>& quads, double marker_frac, Markup& markup) {
    ooxml::finish_slide(prs, slide, [&](std::string& out) {
        append_overlay_shapes(out, p_end, quads, marker_frac, markup);
    });
}

}  // namespace quinzenas::deck
