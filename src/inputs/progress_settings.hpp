#pragma once
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/date.hpp"
#include "inputs/settings.hpp"

namespace quinzenas::inputs {

// The look of late work: its fill, outline and fill opacity, as an activity status's colours.
struct LateColours {
    std::string fill = "D7263D";    // six upper-case hex digits
    std::string border = "7A0F1E";  // likewise
    long long alpha = 70000;        // 0 to 100000
};

// The "realizado" section of the colours file: actual dates kept beside the planned ones.
struct ProgressSettings {
    core::Date status_date;        // "data_corte", the day the works are looked at
    std::size_t first_column = 9;  // "primeira_coluna", counted from 1 for column A: I
    LateColours late;              // "atrasado"
};

// The first column of the six actual dates may lie no further right than this, so that the last
// of them is a column of the sheet (XFD, the 16384th).
inline constexpr std::size_t MAX_FIRST_PROGRESS_COLUMN = 16384 - 5;

// The "realizado" section, or none when the colours file has none. Every fault of the section is
// a Stop naming its key: a section that is not an object, a missing or unreadable "data_corte",
// a "primeira_coluna" that is no column's letters or lies left of I, colours of "atrasado" as
// the activity sections' colours are checked.
std::optional<ProgressSettings> read_progress_settings(const nlohmann::json& doc);

// The colour tables with the colours of late work for every activity.
void add_late_colours(ColourTables& tables, const LateColours& late);

}  // namespace quinzenas::inputs
