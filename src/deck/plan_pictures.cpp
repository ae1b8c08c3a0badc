#include "deck/plan_pictures.hpp"

#include "core/stop.hpp"

namespace quinzenas::deck {

namespace {

// Where the picture of the colours file's key `key` lies on the fortnight slide.
schedule::Placement placement_of(const presentation::Slide&, const inputs::PlanPicture& picture,
                                 const std::string& key) {
    core::internal_error("a leitura das imagens do slide ainda nao existe: " + key + " " +
                         picture.name);
}

}  // namespace

schedule::Plan plan_on(const presentation::Slide& slide,
                       const std::vector<inputs::PlanPicture>& pictures, double marker_frac) {
    if (pictures.empty()) return schedule::builtin_plan();
    std::vector<schedule::Placement> at;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        at.push_back(
            placement_of(slide, pictures[i], "planta.imagens[" + std::to_string(i + 1) + "]"));
    }
    schedule::Plan plan = schedule::described_plan(pictures, at);
    schedule::require_marker_fits(plan, marker_frac);
    return plan;
}

}  // namespace quinzenas::deck
