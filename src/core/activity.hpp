#pragma once
#include <array>
#include <compare>
#include <cstddef>

namespace quinzenas::core {

// The three works of a quadrant: geotechnics, infrastructure, superstructure.
enum class Activity { geo, inf, sup };

// "andamento" (in progress) or "concluido" (done); none when not started by the day in question.
// "atrasado" (late) is drawn only when the colours file has actual dates kept beside the plan:
// the plan had the activity further on than it is on the day looked at.
enum class Status { none, andamento, concluido, atrasado };

// Orders the statuses, indexed by Status: none 0, "andamento" 1, "concluido" 2, "atrasado" 3 (a
// corner that one of its quadrants has late is drawn late).
inline constexpr std::array<int, 4> STATUS_RANK = {0, 1, 2, 3};

constexpr int rank_of(Status s) { return STATUS_RANK[static_cast<std::size_t>(s)]; }

// The activity as the planner names it: "geotecnia", "infraestrutura", "superestrutura".
constexpr const char* activity_name(Activity a) {
    return a == Activity::geo   ? "geotecnia"
           : a == Activity::inf ? "infraestrutura"
                                : "superestrutura";
}

constexpr const char* status_name(Status s) {
    return s == Status::concluido   ? "concluido"
           : s == Status::andamento ? "andamento"
           : s == Status::atrasado  ? "atrasado"
                                    : "";
}

// An (activity, status) pair; status is never none. It keys the colour and markup tables.
struct ColourKey {
    Activity act;
    Status st;
    auto operator<=>(const ColourKey&) const = default;
};

}  // namespace quinzenas::core
