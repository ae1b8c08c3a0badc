#pragma once
#include <array>
#include <compare>

namespace quinzenas {

enum class Activity { geo, inf, sup };

// "andamento" (in progress) or "concluido" (done); none when not started by the day in question.
enum class Status { none, andamento, concluido };

constexpr int STATUS_RANK(Status s) {
    return s == Status::concluido ? 2 : s == Status::andamento ? 1 : 0;
}

constexpr const char* status_name(Status s) {
    return s == Status::concluido ? "concluido" : s == Status::andamento ? "andamento" : "";
}

// An (activity, status) pair; status is never none.
struct ColourKey {
    Activity act;
    Status st;
    auto operator<=>(const ColourKey&) const = default;
};

}  // namespace quinzenas
