#pragma once
#include <map>
#include <string>

#include "inputs/colour_key.hpp"
#include "inputs/colours.hpp"

namespace quinzenas {

inline constexpr long long ROUND_ADJ_QUAD = 12000;
inline constexpr long long ROUND_ADJ_MARK = 30000;

// The overlay markup of a run: fill and outline fragments per colour key, and the one shape id
// counter shared by every slide.
struct Markup {
    std::map<ColourKey, std::string> fill_xml;  // FILL_XML
    std::map<ColourKey, std::string> line_xml;  // LINE_XML
    long long shape_id_counter = 9000;
};

std::string solid_fill_xml(const std::string& hexcol, long long alpha);

Markup make_markup(const ColourTables& tables);

long long next_id(Markup& markup);

// A rounded rectangle shape, appended to `out`; each of the four EMU values is written truncated
// toward zero.
void append_roundrect_xml(std::string& out, Markup& markup, const std::string& name, double x_emu,
                          double y_emu, double w_emu, double h_emu, const std::string& fill_xml,
                          long long adj, const std::string& line_xml);
std::string make_roundrect_xml(Markup& markup, const std::string& name, double x_emu, double y_emu,
                               double w_emu, double h_emu, const std::string& fill_xml,
                               long long adj, const std::string& line_xml);

// The integer part of an EMU value, as written into markup.
std::string written(double emu);

}  // namespace quinzenas
