#pragma once
// The ways one input file goes through the program, as the run takes them, shared by the fuzz
// targets and the regression tests of fuzz/regressions/. Each returns normally or throws (a Stop
// or another std::exception); anything else is a fault.
#include <string>
#include <vector>

#include "../tests/support/dates.hpp"
#include "../tests/support/overlay_markup.hpp"
#include "deck/assembly.hpp"
#include "deck/curve_slide.hpp"
#include "deck/markup.hpp"
#include "inputs/actual_dates.hpp"
#include "inputs/colours.hpp"
#include "inputs/curve_settings.hpp"
#include "inputs/progress_settings.hpp"
#include "inputs/site_plan.hpp"
#include "inputs/workbook.hpp"
#include "schedule/calendar.hpp"
#include "schedule/geometry.hpp"
#include "schedule/progress.hpp"

namespace quinzenas::fuzz {

using namespace quinzenas::core;
using namespace quinzenas::spreadsheet;
using namespace quinzenas::inputs;
using namespace quinzenas::schedule;
using namespace quinzenas::deck;

using test::ymd;

inline Span span(CellValue start, CellValue end) { return Span{std::move(start), std::move(end)}; }

// A small valid planning: quadrants on both pictures, every status, latest date 20/01/2027, so
// that the default settings give the three fortnights 02, 03 and 04.
inline std::vector<Quadrant> fixed_quads() {
    const CellValue none;
    return {
        {1, 2, "D", "C", span(ymd(2026, 12, 15), ymd(2026, 12, 20)),
         span(ymd(2026, 12, 21), ymd(2027, 1, 5)), span(ymd(2027, 1, 6), none)},
        {26, 28, "B", "A", span(ymd(2026, 12, 28), ymd(2027, 1, 20)), span(none, none),
         span(ymd(2026, 12, 30), none)},
        {40, 41, "B1", "A1", span(none, none), span(ymd(2027, 1, 12), none), span(none, none)},
        {26, 26, "A1", "A", span(ymd(2026, 12, 14), none), span(none, none), span(none, none)},
    };
}

// The example's colours, as the deck pipeline's fixed colour tables.
inline constexpr const char* FIXED_COLOURS = R"({
  "geotecnia": {
    "andamento": {"preenchimento": "#F2C14E", "borda": "#A67C00", "alpha_preenchimento": 60},
    "concluido": {"preenchimento": "#C9862B", "borda": "#6B4400", "alpha_preenchimento": 85}},
  "superestrutura": {
    "andamento": {"preenchimento": "#7FB3E6", "borda": "#2F6DB5", "alpha_preenchimento": 60},
    "concluido": {"preenchimento": "#2F6DB5", "borda": "#173A66", "alpha_preenchimento": 85}},
  "infraestrutura": {
    "andamento": {"preenchimento": "#8FD18B", "borda": "#3C8D3A", "alpha_preenchimento": 60},
    "concluido": {"preenchimento": "#3C8D3A", "borda": "#1E4D1D", "alpha_preenchimento": 85}},
  "marcador_fracao": 0.42
})";

// The colours file: parsed, its fortnight settings and colour tables read and the markup made
// (stages 3, 5 and 6). Then what the run does with those values: the settings make the
// fortnights of a fixed planning, with their titles, and the marker fraction sizes a marker.
inline void run_colours(const std::string& path) {
    const nlohmann::json doc = load_colours(path);
    const FortnightSettings settings = read_fortnight_settings(doc);
    ColourTables tables = read_colour_tables(doc);
    const std::optional<ProgressSettings> actual = read_progress_settings(doc);
    if (actual) add_late_colours(tables, actual->late);
    // A plan of the colours file is taken as lying on a slide-sized rectangle.
    const std::vector<PlanPicture> site = read_site_plan(doc);
    const Plan plan = site.empty()
                          ? builtin_plan()
                          : described_plan(site, std::vector<Placement>(
                                                     site.size(), {{0, 0}, {12192000, 6858000}}));
    require_marker_fits(plan, tables.marker_frac);
    Markup markup = make_markup(tables);

    require_periods_within(fixed_quads(), settings, MAX_PERIODS);
    std::vector<Period> periods = build_periods(fixed_quads(), settings);
    // The status date extends the calendar and titles the fortnights.
    if (actual) {
        periods = extend_periods(std::move(periods), actual->status_date, settings.period_days,
                                 MAX_PERIODS, "a data de corte");
        late_summary(actual->status_date, count_late(fixed_quads(), actual->status_date));
    }
    for (const Period& p : {periods.front(), periods.back()}) {
        fmt_num(p.num);
        fmt(p.p_start);
        fmt(p.p_end);
        if (actual) title_suffix(p, actual->status_date);
    }
    // The S-curve's settings give its values and its chart's markup.
    if (const std::optional<Curve> curve =
            curve_of(read_curve_settings(doc), fixed_quads(), periods, tables)) {
        presentation::chart_markup(curve_chart(*curve, periods), "rId1");
    }

    const ColourKey key{Activity::inf, Status::andamento};
    for (const PlanImage& img : plan.images) {
        const double mw = (img.col_step * tables.marker_frac) * img.sx;
        const double mh = (img.col_step * tables.marker_frac) * img.sy;
        const Emu e = to_emu(img, col_px(img, img.first_col), row_px(img, img.rows.front().first));
        test::make_roundrect_xml(markup, "Infraestrutura", e.x - (mw / 2), e.y - (mh / 2), mw, mh,
                                 markup.fill_xml.at(key), ROUND_ADJ_MARK, markup.line_xml.at(key));
    }
}

// The planning workbook: its quadrants read and checked (stage 4), the fortnights of the default
// settings built (stage 5), and what the overlays look up for each quadrant: its rectangle on the
// plan and its statuses on the first and last fortnight's last day.
inline void run_workbook(const std::string& path) {
    // The actual dates too, in I to N, against a status date of 20/01/2027.
    const std::vector<Quadrant> quads = parse_quads(path, 9);
    check_quads(quads);
    const Date status_date = ymd(2027, 1, 20);
    check_actual_dates(quads, 9, status_date);
    count_late(quads, status_date);
    require_periods_within(quads, FortnightSettings{}, MAX_PERIODS);
    const std::vector<Period> periods = build_periods(quads, FortnightSettings{});
    const Plan plan = builtin_plan();
    for (const Quadrant& q : quads) {
        for (const Activity a : {Activity::geo, Activity::inf, Activity::sup}) {
            const Span& s = span_of(q, a);
            status(s.start, s.end, periods.front().p_end);
            status(s.start, s.end, periods.back().p_end);
            slide_status(q, a, periods.front(), status_date);
            slide_status(q, a, periods.back(), status_date);
        }
        quad_pixel_rect(plan, q.c1, q.c2, q.r1, q.r2);
    }
}

// The template deck: the output assembled from it (stage 7) with a fixed valid planning of three
// fortnights, the example's colours and the S-curve slide, saved at `output_path`.
inline void run_deck(const std::string& template_path, const std::string& output_path) {
    static const ColourTables tables = read_colour_tables(nlohmann::json::parse(FIXED_COLOURS));
    static const std::vector<Quadrant> quads = fixed_quads();
    static const std::vector<Period> periods = build_periods(quads, FortnightSettings{});
    Markup markup = make_markup(tables);
    static const std::optional<Curve> curve = curve_of(CurveSettings{}, quads, periods, tables);
    assemble_deck(template_path, output_path, periods, quads, tables, {}, markup, {}, curve);
}

}  // namespace quinzenas::fuzz
