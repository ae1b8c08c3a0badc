#pragma once
#include <cmath>
#include <cstdio>
#include <string>

#include "spreadsheet/cell.hpp"

namespace quinzenas::spreadsheet {

inline std::string iso(const Date& d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(d.year()),
                  static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()));
    return buf;
}

// A cell value as short text, so that tests compare values and their kinds in one string:
// "vazio", "texto:abc", "numero:42.5", "logico:1", "data:2026-12-20",
// "datahora:2026-12-20 55800" (seconds into the day, to the nearest second), "hora:43200",
// "duracao:1.25".
inline std::string cell_text(const CellValue& v) {
    char buf[64];
    switch (v.index()) {
        case 0:
            return "vazio";
        case 1:
            return "texto:" + std::get<std::string>(v);
        case 2:
            std::snprintf(buf, sizeof buf, "numero:%.15g", std::get<double>(v));
            return buf;
        case 3:
            return std::string("logico:") + (std::get<bool>(v) ? "1" : "0");
        case 4: {
            const DateTime& dt = std::get<DateTime>(v);
            return "datahora:" + iso(dt.date) + " " + std::to_string(std::lround(dt.seconds));
        }
        case 5:
            return "data:" + iso(std::get<Date>(v));
        case 6:
            return "hora:" + std::to_string(std::lround(std::get<TimeOfDay>(v).seconds));
        case 7:
            std::snprintf(buf, sizeof buf, "duracao:%.15g", std::get<Duration>(v).days);
            return buf;
    }
    return "?";
}

}  // namespace quinzenas::spreadsheet
