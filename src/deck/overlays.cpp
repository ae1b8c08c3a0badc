#include "deck/overlays.hpp"

#include <map>
#include <tuple>

#include "schedule/calendar.hpp"
#include "schedule/geometry.hpp"

namespace quinzenas {

namespace {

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
        } else if (STATUS_RANK(st) > STATUS_RANK(points[it->second].second)) {
            points[it->second].second = st;
        }
    }
};

Status status_of(const Quadrant& q, Activity a, Date p_end) {
    const Span& s = span_of(q, a);
    return status(s.start, s.end, p_end);
}

void add_rectangles(std::string& out, Date p_end, const std::vector<Quadrant>& quads,
                    Markup& markup) {
    for (const Quadrant& q : quads) {
        const Status st = status_of(q, Activity::geo, p_end);
        if (st == Status::none) continue;
        const PixelRect r = quad_pixel_rect(q.c1, q.c2, q.r1, q.r2);
        const Emu e0 = to_emu(r.img, r.x0, r.y0);
        const Emu e1 = to_emu(r.img, r.x1, r.y1);
        const ColourKey key{Activity::geo, st};
        append_roundrect_xml(out, markup, "Estaqueamento", e0.x, e0.y, e1.x - e0.x, e1.y - e0.y,
                             markup.fill_xml.at(key), ROUND_ADJ_QUAD, markup.line_xml.at(key));
    }
}

void add_markers(std::string& out, Activity act, const char* name, Date p_end,
                 const std::vector<Quadrant>& quads, double marker_frac, Markup& markup) {
    CornerMap corners;
    for (const Quadrant& q : quads) {
        const Status st = status_of(q, act, p_end);
        if (st == Status::none) continue;
        const Image img = which_image(q.c1, q.c2);
        corners.enter({img, q.c1, q.r1}, st);
        corners.enter({img, q.c1, q.r2}, st);
        corners.enter({img, q.c2, q.r1}, st);
        corners.enter({img, q.c2, q.r2}, st);
    }
    for (const auto& [p, st] : corners.points) {
        const double px = col_px(p.img, p.col);
        const double py = row_px(p.img, p.row);
        const Emu e = to_emu(p.img, px, py);
        const double step = col_step_px(p.img);
        const double mw = (step * marker_frac) * scale_x(p.img);
        const double mh = (step * marker_frac) * scale_y(p.img);
        const ColourKey key{act, st};
        append_roundrect_xml(out, markup, name, e.x - (mw / 2), e.y - (mh / 2), mw, mh,
                             markup.fill_xml.at(key), ROUND_ADJ_MARK, markup.line_xml.at(key));
    }
}

}  // namespace

void append_overlay_shapes(std::string& out, Date p_end, const std::vector<Quadrant>& quads,
                           double marker_frac, Markup& markup) {
    add_rectangles(out, p_end, quads, markup);
    add_markers(out, Activity::inf, "Infraestrutura", p_end, quads, marker_frac, markup);
    add_markers(out, Activity::sup, "Superestrutura", p_end, quads, marker_frac, markup);
}

std::string overlay_shapes(Date p_end, const std::vector<Quadrant>& quads, double marker_frac,
                           Markup& markup) {
    std::string shapes;
    append_overlay_shapes(shapes, p_end, quads, marker_frac, markup);
    return shapes;
}

void add_quadrant_overlays(Presentation& prs, const Slide& slide, Date p_end,
                           const std::vector<Quadrant>& quads, double marker_frac, Markup& markup) {
    finish_slide(prs, slide, [&](std::string& out) {
        append_overlay_shapes(out, p_end, quads, marker_frac, markup);
    });
}

}  // namespace quinzenas
