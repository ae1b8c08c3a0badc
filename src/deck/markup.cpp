#include "deck/markup.hpp"

#include <cmath>
#include <stdexcept>

namespace quinzenas {

namespace {

const std::string A_DECL = "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"";
const std::string P_DECL = "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"";

std::string line_fragment(const std::string& border_hex) {
    return "<a:ln " + A_DECL + " w=\"9525\">\n  <a:solidFill>\n    <a:srgbClr val=\"" + border_hex +
           "\"/>\n  </a:solidFill>\n</a:ln>";
}

}  // namespace

std::string written(double emu) {
    double t = std::trunc(emu);
    // Outside this range the integer would not fit; the colours file's checks keep values far
    // inside it, so this only guards against a fault elsewhere.
    if (!(t > -9.2e18 && t < 9.2e18)) {
        throw std::runtime_error("coordenada fora do intervalo: " + std::to_string(emu));
    }
    return std::to_string(static_cast<long long>(t));
}

std::string solid_fill_xml(const std::string& hexcol, long long alpha) {
    return "<a:solidFill " + A_DECL + ">\n  <a:srgbClr val=\"" + hexcol +
           "\">\n    <a:alpha val=\"" + std::to_string(alpha) +
           "\"/>\n  </a:srgbClr>\n</a:solidFill>";
}

Markup make_markup(const ColourTables& tables) {
    Markup m;
    for (const auto& [key, hex] : tables.color_hex) {
        m.fill_xml[key] = solid_fill_xml(hex, tables.alpha_drawing_st.at(key));
        m.line_xml[key] = line_fragment(tables.border_hex.at(key));
    }
    return m;
}

long long next_id(Markup& markup) { return ++markup.shape_id_counter; }

std::string make_roundrect_xml(Markup& markup, const std::string& name, double x_emu, double y_emu,
                               double w_emu, double h_emu, const std::string& fill_xml,
                               long long adj, const std::string& line_xml) {
    const long long sid = next_id(markup);
    std::string s;
    s.reserve(900);
    s += "<p:sp " + P_DECL + " " + A_DECL + ">\n  <p:nvSpPr>\n    <p:cNvPr id=\"";
    s += std::to_string(sid) + "\" name=\"" + name + " " + std::to_string(sid) + "\"/>\n";
    s += "    <p:cNvSpPr/>\n    <p:nvPr/>\n  </p:nvSpPr>\n  <p:spPr>\n    <a:xfrm>\n";
    s += "      <a:off x=\"" + written(x_emu) + "\" y=\"" + written(y_emu) + "\"/>\n";
    s += "      <a:ext cx=\"" + written(w_emu) + "\" cy=\"" + written(h_emu) + "\"/>\n";
    s += "    </a:xfrm>\n    <a:prstGeom prst=\"roundRect\">\n      <a:avLst>\n";
    s += "        <a:gd name=\"adj\" fmla=\"val " + std::to_string(adj) + "\"/>\n";
    s += "      </a:avLst>\n    </a:prstGeom>\n";
    s += fill_xml + "\n" + line_xml + "\n";
    s += "  </p:spPr>\n  <p:txBody>\n    <a:bodyPr/>\n    <a:lstStyle/>\n    <a:p>\n";
    s += "      <a:endParaRPr lang=\"pt-BR\"/>\n    </a:p>\n  </p:txBody>\n</p:sp>";
    return s;
}

}  // namespace quinzenas
