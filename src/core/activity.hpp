#pragma once
#include <array>
#include <compare>
#include <cstddef>

namespace quinzenas::core {

// The three works of a quadrant: geotechnics, infrastructure, superstructure.
enum class Activity { geo, inf, sup };

// "andamento" (in progress) or "concluido" (done); none when not started by the day in question.
enum class Status { none, andamento, concluido };

// Orders the statuses, indexed by Status: none 0, "andamento" 1, "concluido" 2.
inline constexpr std::array<int, 3> STATUS_RANK = {0, 1, 2};

constexpr int rank_of(Status s) { return STATUS_RANK[static_cast<std::size_t>(s)]; }

// The activity as the planner names it: "geotecnia", "infraestrutura", "superestrutura".
constexpr const char* activity_name(Activity a) {
    return a == Activity::geo   ? "geotecnia"
           : a == Activity::inf ? "infraestrutura"
                                : "superestrutura";
}

constexpr const char* status_name(Status s) {
    return s == Status::concluido ? "concluido" : s == Status::andamento ? "andamento" : "";
}

// An (activity, status) pair; status is never none. It keys the colour and markup tables.
struct ColourKey {
    Activity act;
    Status st;
    auto operator<=>(const ColourKey&) const = default;
};

}  // namespace quinzenas::core
