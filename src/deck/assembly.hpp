#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "deck/curve_slide.hpp"
#include "deck/overlay_kit.hpp"
#include "inputs/settings.hpp"
#include "inputs/site_plan.hpp"
#include "inputs/workbook.hpp"
#include "schedule/calendar.hpp"

namespace quinzenas::deck {

// Told, each time a fortnight slide is finished, how many slides of the deck are finished (the
// template's other slides counted from the start) and how many it will have.
using SlideProgress = std::function<void(std::size_t finished, std::size_t total)>;

// Opens the template, makes one fortnight slide per period (slide 2 and copies of it) with its
// title and overlays over the plan's pictures (the built-in plan when `site` is empty, else the
// colours file's pictures where slide 2 shows them), moves the closing slide to the end and saves
// the result at `output_path`. With `curve`, the S-curve slide comes after the last fortnight
// slide. With a `status_date` (the colours file keeps actual dates), each fortnight slide shows
// where the works stand against the plan (StatusView) and its title says whether it holds the
// status date or comes after it (schedule::title_suffix). Each slide is compressed as soon as it
// is finished. Returns the number of slides of the saved deck.
std::size_t assemble_deck(const std::string& template_path, const std::string& output_path,
                          const std::vector<schedule::Period>& periods,
                          const std::vector<inputs::Quadrant>& quads,
                          const inputs::ColourTables& tables, const inputs::SitePlan& site,
                          OverlayKit& kit, const SlideProgress& progress = {},
                          const std::optional<Curve>& curve = std::nullopt,
                          const std::optional<core::Date>& status_date = std::nullopt);

}  // namespace quinzenas::deck
