/*
 * Plans and writes the overlay shapes of one fortnight slide. plan_overlays adds a rounded
 * rectangle for each quadrant whose piling status is not none. It then adds a marker at each grid
 * corner of the quadrants with infrastructure, then with superstructure, with one marker per
 * corner carrying the highest status among the quadrants that share it. Finally it reserves as
 * many ids from the kit as there are overlays. append_overlays, which draw_overlays calls when the
 * slide is finished, writes the overlays in that same order and pairs them with those ids, so both
 * need the same kit.
 */
#include "deck/overlays.hpp"

#include <algorithm>
#include <functional>
#include <unordered_map>

#include "schedule/calendar.hpp"
#include "schedule/geometry.hpp"
#include "schedule/progress.hpp"

namespace quinzenas::deck {

namespace {

using core::Activity;
using core::Date;
using core::Status;
using inputs::Quadrant;
using inputs::Span;
using schedule::ImageIndex;

// A grid corner on one picture.
struct CornerPoint {
    ImageIndex img;
    long long col;
    std::string row;
    bool operator==(const CornerPoint&) const = default;
};

// A corner point with its highest status.
struct Corner {
    CornerPoint point;
    Status st;
};

struct CornerPointHash {
    std::size_t operator()(const CornerPoint& p) const {
        // The hash mixes the row's hash, the column and the picture. A collision only costs lookup
        // time, since == compares all three fields.
        return std::hash<std::string>{}(p.row) * 31 + static_cast<std::size_t>(p.col) * 2 + p.img;
    }
};

// Corner points in the order they were first entered.
struct CornerMap {
    std::vector<Corner> points;
    std::unordered_map<CornerPoint, std::size_t, CornerPointHash> index;

    // A point keeps the position where it was first entered. When it is entered again, its status
    // is raised only if the new status ranks higher.
    void enter(const CornerPoint& p, Status st) {
        auto [it, added] = index.emplace(p, points.size());
        if (added) {
            points.push_back({p, st});
        } else if (core::rank_of(st) > core::rank_of(points[it->second].st)) {
            points[it->second].st = st;
        }
    }
};

// What one slide draws from: the plan, every quadrant and the slide's last day. The quadrants
// were checked against the plan's grid before any slide (schedule::check_planning).
struct Drawing {
    const schedule::Plan& plan;
    const std::vector<Quadrant>& quads;
    Date p_end;
    const std::optional<StatusView>& view;
};

// With a view, the status comes from slide_status for the view's period and status date. Without
// one, it compares the activity's span with the slide's last day.
Status status_of(const Quadrant& q, Activity a, const Drawing& d) {
    if (d.view) return schedule::slide_status(q, a, d.view->period, d.view->status_date);
    const Span& s = inputs::span_of(q, a);
    return schedule::status(s.start, s.end, d.p_end);
}

void plan_rectangles(std::vector<Overlay>& out, const Drawing& d) {
    for (const Quadrant& q : d.quads) {
        const Status st = status_of(q, Activity::geo, d);
        if (st == Status::none) continue;
        // The quadrant's pixel rectangle on one picture. Its two corners are converted to EMU, and
        // the width and height are their differences.
        const schedule::PixelRect r = schedule::quad_pixel_rect(d.plan, q.c1, q.c2, q.r1, q.r2);
        const schedule::PlanImage& img = d.plan.images[r.img];
        const schedule::Emu e0 = schedule::to_emu(img, r.x0, r.y0);
        const schedule::Emu e1 = schedule::to_emu(img, r.x1, r.y1);
        out.push_back({{"Estaqueamento", e0.x, e0.y, e1.x - e0.x, e1.y - e0.y, ROUND_ADJ_QUAD},
                       {Activity::geo, st}});
    }
}

void plan_markers(std::vector<Overlay>& out, Activity act, const char* name, const Drawing& d,
                  double marker_frac) {
    CornerMap corners;
    // Each quadrant adds at most four corners, so this reserve covers the worst case.
    corners.index.reserve(d.quads.size() * 4);
    for (const Quadrant& q : d.quads) {
        const Status st = status_of(q, act, d);
        if (st == Status::none) continue;
        // All four corners go on the picture picked by the quadrant's columns. Corners shared by
        // neighbouring quadrants merge into a single marker.
        const ImageIndex img = schedule::which_image(d.plan, q.c1, q.c2);
        corners.enter({img, q.c1, q.r1}, st);
        corners.enter({img, q.c1, q.r2}, st);
        corners.enter({img, q.c2, q.r1}, st);
        corners.enter({img, q.c2, q.r2}, st);
    }
    for (const auto& [p, st] : corners.points) {
        const schedule::PlanImage& img = d.plan.images[p.img];
        const double px = schedule::col_px(img, p.col);
        const double py = schedule::row_px(img, p.row);
        const schedule::Emu e = schedule::to_emu(img, px, py);
        const auto [mw, mh] = schedule::marker_size(img, marker_frac);
        // The marker is centred on the corner. For example, a corner at (1000, 2000) EMU with a
        // 200x100 marker gives x 900 and y 1950.
        out.push_back({{name, e.x - (mw / 2), e.y - (mh / 2), mw, mh, ROUND_ADJ_MARK}, {act, st}});
    }
}

// Room for one shape's markup beyond its fill and outline, so that a slide's bytes grow once.
constexpr std::size_t SHAPE_MARKUP_BYTES = 900;

}  // namespace

SlideOverlays plan_overlays(const schedule::Plan& plan, Date p_end,
                            const std::vector<Quadrant>& quads, double marker_frac, OverlayKit& kit,
                            const std::optional<StatusView>& view) {
    const Drawing d{plan, quads, p_end, view};
    SlideOverlays planned;
    // Rectangles come first, then infrastructure markers, then superstructure markers. Shapes
    // written later sit on top of earlier ones, and the ids follow this same order.
    plan_rectangles(planned.overlays, d);
    plan_markers(planned.overlays, Activity::inf, "Infraestrutura", d, marker_frac);
    plan_markers(planned.overlays, Activity::sup, "Superestrutura", d, marker_frac);
    // This can throw a Stop when the kit has no ids left.
    planned.ids = take_ids(kit, static_cast<long long>(planned.overlays.size()));
    return planned;
}

namespace {

// Room for the planned overlays' markup, so that the slide's bytes grow once.
std::size_t overlays_bytes(const SlideOverlays& planned, const OverlayKit& kit) {
    // Every shape is sized with the largest fill-plus-outline pair among the keys, so the reserve
    // is an upper estimate.
    std::size_t fragments = 0;
    for (const auto& [key, fill] : kit.fill_xml) {
        fragments = std::max(fragments, fill.size() + kit.line_xml.at(key).size());
    }
    return planned.overlays.size() * (SHAPE_MARKUP_BYTES + fragments);
}

}  // namespace

void append_overlays(std::string& out, const SlideOverlays& planned, const OverlayKit& kit) {
    out.reserve(out.size() + overlays_bytes(planned, kit));
    std::size_t run = 0;
    long long id = 0, left = 0;
    for (const Overlay& o : planned.overlays) {
        // When a run of ids is used up, the next run starts. For example, the runs {9001,2} and
        // {4,1} give three overlays the ids 9001, 9002 and 4. ids.at throws if the runs hold fewer
        // ids than there are overlays.
        if (left == 0) {
            id = planned.ids.at(run).first;
            left = planned.ids.at(run).count;
            ++run;
        }
        // kit.fill_xml.at and kit.line_xml.at throw if an overlay's colour key has no markup.
        append_roundrect_xml(out, id++, o.shape, kit.fill_xml.at(o.key), kit.line_xml.at(o.key));
        --left;
    }
}

void draw_overlays(presentation::Presentation& prs, const presentation::Slide& slide,
                   SlideOverlays planned, const OverlayKit& kit) {
    // The size is computed before `planned` is moved into the lambda, because after the move it is
    // empty.
    const std::size_t bytes = overlays_bytes(planned, kit);
    presentation::finish_slide(
        prs, slide,
        [planned = std::move(planned), &kit](std::string& out) {
            append_overlays(out, planned, kit);
        },
        bytes);
}

}  // namespace quinzenas::deck
