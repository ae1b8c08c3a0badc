#pragma once
#include <optional>
#include <string>
#include <vector>

#include "inputs/curve_settings.hpp"
#include "inputs/settings.hpp"
#include "inputs/workbook.hpp"
#include "presentation/chart.hpp"
#include "presentation/presentation.hpp"
#include "presentation/shape_copy.hpp"
#include "schedule/calendar.hpp"
#include "schedule/geometry.hpp"
#include "schedule/s_curve.hpp"

namespace quinzenas::deck {

// The S-curve slide's content: its title, its values over the fortnights and the colours of its
// lines.
struct Curve {
    std::string title;
    schedule::CurvePoints points;
    std::string planned_rgb;  // the "concluido" fill of geotechnics
    std::string actual_rgb;   // the "concluido" fill of superstructure
};

// The S-curve of the quadrants over the fortnights when the colours file asks for it (`settings`
// present), else none. `status_date` gives the actual series.
std::optional<Curve> curve_of(const std::optional<inputs::CurveSettings>& settings,
                              const std::vector<inputs::Quadrant>& quads,
                              const std::vector<schedule::Period>& periods,
                              const inputs::ColourTables& tables,
                              std::optional<core::Date> status_date = std::nullopt);

// The chart of the curve: the fortnights' numbers as titles write them ("02"), the series
// "Previsto" and, with a status date, "Realizado".
presentation::LineChart curve_chart(const Curve& curve,
                                    const std::vector<schedule::Period>& periods);

// What the S-curve slide takes from the fortnight slide, kept before that slide is finished: its
// layout, its title text box and the bounding box of the plan's pictures.
struct CurveSlideSource {
    presentation::Layout layout;
    presentation::KeptShape title;
    presentation::FrameBox box;
};
CurveSlideSource keep_for_curve(presentation::Presentation& prs,
                                const presentation::Slide& fortnight, const schedule::Plan& plan);

// Appends the S-curve slide, finished: on the fortnight slide's layout, a copy of its title text
// box with the curve's title in the last run of its first paragraph, and the chart over the plan's
// pictures.
void add_curve_slide(presentation::Presentation& prs, const CurveSlideSource& source,
                     const Curve& curve, const std::vector<schedule::Period>& periods);

}  // namespace quinzenas::deck
