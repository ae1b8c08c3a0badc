/*
 * Builds the S-curve slide from the quadrants and the fortnights. curve_of turns the optional
 * curve settings into a Curve: its title, its planned and actual points from schedule::s_curve,
 * and two line colours from the colour tables. curve_chart turns a Curve into a line chart with
 * one category per period. keep_for_curve has to run on the fortnight slide before that slide is
 * finished, and it keeps the slide's layout, its title box and the box around the plan's pictures.
 * add_curve_slide later adds a slide on that layout, copies the title into it, attaches the chart
 * and places the chart's frame over that box.
 */
#include "deck/curve_slide.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "deck/title_legend.hpp"
#include "presentation/shape_ids.hpp"
#include "presentation/shape_tree.hpp"
#include "presentation/text_runs.hpp"

namespace quinzenas::deck {

namespace {

constexpr const char* CATEGORY_HEADING = "Quinzena";
constexpr const char* PLANNED_NAME = "Previsto";
constexpr const char* ACTUAL_NAME = "Realizado";
constexpr const char* FRAME_NAME = "Curva S";

}  // namespace

std::optional<Curve> curve_of(const std::optional<inputs::CurveSettings>& settings,
                              const std::vector<inputs::Quadrant>& quads,
                              const std::vector<schedule::Period>& periods,
                              const inputs::ColourTables& tables,
                              std::optional<core::Date> status_date) {
    // Without settings there is no curve, so no S-curve slide is added.
    if (!settings) return std::nullopt;
    // Both colours are read with .at, so a colour table that lacks the "concluido" entry for geo
    // or sup throws std::out_of_range.
    return Curve{
        settings->title,
        schedule::s_curve(schedule::curve_activities(quads, *settings), periods, status_date),
        tables.color_hex.at({core::Activity::geo, core::Status::concluido}),
        tables.color_hex.at({core::Activity::sup, core::Status::concluido})};
}

presentation::LineChart curve_chart(const Curve& curve,
                                    const std::vector<schedule::Period>& periods) {
    presentation::LineChart chart{CATEGORY_HEADING, {}, {}};
    chart.categories.reserve(periods.size());
    // There is one category per period, in the order given, each written the way fmt_num writes a
    // fortnight number.
    for (const schedule::Period& p : periods) chart.categories.push_back(schedule::fmt_num(p.num));
    chart.series.push_back({PLANNED_NAME,
                            curve.planned_rgb,
                            {curve.points.planned.begin(), curve.points.planned.end()}});
    // The planned series is always added; the actual series is added only when s_curve gave actual
    // points.
    if (curve.points.actual) {
        chart.series.push_back({ACTUAL_NAME, curve.actual_rgb, *curve.points.actual});
    }
    return chart;
}

CurveSlideSource keep_for_curve(presentation::Presentation& prs,
                                const presentation::Slide& fortnight, const schedule::Plan& plan) {
    std::optional<presentation::KeptShape> title =
        presentation::keep_shape(prs, fortnight, TITLE_SHAPE_NAME);
    if (!title) {
        throw std::runtime_error("titulo (CaixaDeTexto 5) nao encontrado no slide de quinzena " +
                                 fortnight.part.str());
    }
    // The bounding box of all pictures, seeded from the first one. For example, pictures at
    // (100,200) sized 300x400 and at (500,100) sized 200x100 give left 100, top 100, right 700 and
    // bottom 600. With no pictures, the box stays all zeros.
    double left = 0, top = 0, right = 0, bottom = 0;
    for (std::size_t i = 0; i < plan.images.size(); ++i) {
        const schedule::Placement& at = plan.images[i].at;
        left = i == 0 ? at.off.x : std::min(left, at.off.x);
        top = i == 0 ? at.off.y : std::min(top, at.off.y);
        right = i == 0 ? at.off.x + at.ext.w : std::max(right, at.off.x + at.ext.w);
        bottom = i == 0 ? at.off.y + at.ext.h : std::max(bottom, at.off.y + at.ext.h);
    }
    // Each edge and size is rounded to the nearest whole EMU. The width and height come from the
    // unrounded difference, so the example above gives the box 100,100,600,500.
    const presentation::FrameBox box{std::llround(left), std::llround(top),
                                     std::llround(right - left), std::llround(bottom - top)};
    return {presentation::slide_layout(prs, fortnight), std::move(*title), box};
}

void add_curve_slide(presentation::Presentation& prs, const CurveSlideSource& source,
                     const Curve& curve, const std::vector<schedule::Period>& periods) {
    const presentation::Slide slide = presentation::add_slide(prs, source.layout);
    const presentation::Shape title = presentation::put_shape(prs, slide, source.title);
    const std::vector<presentation::Run> runs = presentation::runs(title, 0);
    // The curve's title goes into the last run of the first paragraph only. If that paragraph has
    // no runs, the copied title text stays as it was.
    if (!runs.empty()) presentation::set_text(runs.back(), curve.title);
    const std::string chart_rid = presentation::add_chart(prs, slide, curve_chart(curve, periods));
    // The slide's ids are its shape tree's, 1, and the title's: the frame takes 2, or else 3.
    const std::vector<long long> ids = presentation::shape_ids(slide).ids;
    const long long id = std::find(ids.begin(), ids.end(), 2) == ids.end() ? 2 : 3;
    // The lambda holds copies of the id, the box and the chart relationship id, so the frame
    // markup it appends does not depend on `source`.
    presentation::finish_slide(prs, slide, [id, box = source.box, chart_rid](std::string& out) {
        presentation::append_chart_frame(out, id, FRAME_NAME, box, chart_rid);
    });
}

}  // namespace quinzenas::deck
