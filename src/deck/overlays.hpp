#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/date.hpp"
#include "deck/overlay_kit.hpp"
#include "inputs/workbook.hpp"
#include "presentation/presentation.hpp"
#include "schedule/calendar.hpp"
#include "schedule/geometry.hpp"

namespace quinzenas::deck {

// One overlay to draw: its rectangle and its colours.
struct Overlay {
    RoundRect shape;
    core::ColourKey key;
};

// The overlays of one fortnight slide in drawing order, and their shape ids in the same order:
// one run of consecutive ids, or more when they were taken from gaps below the highest.
struct SlideOverlays {
    std::vector<Overlay> overlays;
    std::vector<presentation::IdRun> ids;
};

// What a fortnight slide looks at when the colours file keeps actual dates: its fortnight and the
// status date.
struct StatusView {
    schedule::Period period;
    core::Date status_date;
};

// The state of the works on `p_end`: a rectangle over every quadrant whose geotechnics has
// started, then the infrastructure corner markers, then the superstructure ones, with their ids
// taken from `kit`, over the pictures of `plan`. Every drawn quadrant lies on the plan's grid
// (schedule::check_planning saw to it). With `view`, each activity is drawn as
// schedule::slide_status says (its actual status, late work in the "atrasado" colours, the plan
// after the status date).
SlideOverlays plan_overlays(const schedule::Plan& plan, core::Date p_end,
                            const std::vector<inputs::Quadrant>& quads, double marker_frac,
                            OverlayKit& kit, const std::optional<StatusView>& view = std::nullopt);

// The planned overlays as shape markup, appended to `out`.
void append_overlays(std::string& out, const SlideOverlays& planned, const OverlayKit& kit);

// Finishes a fortnight slide with the planned overlays drawn over its plan pictures, on top of its
// own shapes. Their markup is written later, on a worker of the save, from `planned` and from the
// fragments of `kit`, which must outlive the presentation.
void draw_overlays(presentation::Presentation& prs, const presentation::Slide& slide,
                   SlideOverlays planned, const OverlayKit& kit);

}  // namespace quinzenas::deck
