/*
 * Writes the overlay shapes as markup text and hands out their shape ids. make_markup prepares,
 * once per colour key, a solid fill with its alpha and a 3/4-point outline. append_roundrect_xml
 * joins those fragments into a rounded-rectangle p:sp element, and make_roundrect_xml does the
 * same with a fresh id. take_ids gives ids from the Markup's counter until it reaches
 * MAX_SHAPE_ID, then from the unused gaps below the ids in ids_in_use. One Markup carries this
 * counter state across every slide.
 */
#include "deck/markup.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/stop.hpp"
#include "package/xml.hpp"
#include "schedule/geometry.hpp"

namespace quinzenas::deck {

namespace {

// Every fragment declares the namespaces it uses, so each one stays valid XML wherever it is
// inserted.
const std::string A_DECL = "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"";
const std::string P_DECL = "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"";

std::string line_fragment(const std::string& border_hex) {
    // 9525 EMU is 3/4 of a point, since a point is 12700 EMU.
    return "<a:ln " + A_DECL + " w=\"9525\">\n  <a:solidFill>\n    <a:srgbClr val=\"" + border_hex +
           "\"/>\n  </a:solidFill>\n</a:ln>";
}

void append_integer(std::string& out, long long v) {
    char digits[24];
    // 24 characters hold any long long, which needs at most 20 with its sign, so ec is not
    // checked.
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, v);
    out.append(digits, end);
}

// The integer part of an EMU value, appended to `out`.
void append_emu(std::string& out, double emu) {
    // Truncation goes toward zero: 12.9 becomes 12 and -12.9 becomes -12. The negated test below
    // also rejects NaN.
    double t = std::trunc(emu);
    // The colours file's checks keep values far inside this range, so this only guards against
    // a fault elsewhere.
    if (!(t > -schedule::MAX_EMU && t < schedule::MAX_EMU)) {
        core::internal_error("coordenada fora do intervalo: " + std::to_string(emu));
    }
    append_integer(out, static_cast<long long>(t));
}

}  // namespace

// `alpha` is written as given. In DrawingML, 100000 means fully opaque.
std::string solid_fill_xml(const std::string& hexcol, long long alpha) {
    return "<a:solidFill " + A_DECL + ">\n  <a:srgbClr val=\"" + hexcol +
           "\">\n    <a:alpha val=\"" + std::to_string(alpha) +
           "\"/>\n  </a:srgbClr>\n</a:solidFill>";
}

Markup make_markup(const inputs::ColourTables& tables) {
    Markup m;
    // Each key of color_hex must also be present in alpha_drawing_st and in border_hex, or .at
    // throws.
    for (const auto& [key, hex] : tables.color_hex) {
        m.fill_xml[key] = solid_fill_xml(hex, tables.alpha_drawing_st.at(key));
        m.line_xml[key] = line_fragment(tables.border_hex.at(key));
    }
    return m;
}

std::vector<IdRun> take_ids(Markup& markup, long long count) {
    std::vector<IdRun> runs;
    // The inner min keeps the room at zero once the counter reaches or passes MAX_SHAPE_ID. For
    // example, with the counter at MAX_SHAPE_ID - 2 and a count of 5, the ids above give the run
    // {MAX-1, 2}, and the 3 remaining ids come from the gaps below.
    const long long above =
        std::min(count, MAX_SHAPE_ID - std::min(markup.shape_id_counter, MAX_SHAPE_ID));
    if (above > 0) {
        runs.push_back({markup.shape_id_counter + 1, above});
        markup.shape_id_counter += above;
        count -= above;
    }
    // Below: the gaps between the ids in use, up to the highest of them (every id above it was
    // taken by the counter).
    const std::vector<long long>& used = markup.ids_in_use;
    // ids_in_use must be sorted ascending for upper_bound. The search starts at the first used id
    // above the last id taken below.
    auto next_used = std::upper_bound(used.begin(), used.end(), markup.taken_below);
    while (count > 0) {
        const long long from = markup.taken_below + 1;
        while (next_used != used.end() && *next_used < from) ++next_used;
        // If no used id is left at or above `from`, there is no gap left below the highest used
        // id.
        if (next_used == used.end()) {
            throw core::Stop(
                "o slide de quinzena do modelo nao deixa ids livres para as formas dos "
                "quadrantes: a forma " +
                markup.highest_shape +
                " tem o id mais alto que uma apresentacao admite, e os ids abaixo dele acabaram. "
                "Renumere as formas desse slide (copie-as para um slide novo no programa de "
                "apresentacoes) e rode de novo.");
        }
        // `from` is itself in use, so it is counted as passed and the gap search starts again one
        // id higher.
        if (*next_used == from) {
            markup.taken_below = from;
            continue;
        }
        // The gap runs from `from` up to the next used id, not including it. For example, with
        // used ids {3,7}, nothing taken and a count of 4: this gives {1,2}, then 3 is skipped,
        // then {4,2}.
        const long long n = std::min(count, *next_used - from);
        runs.push_back({from, n});
        markup.taken_below += n;
        count -= n;
    }
    return runs;
}

// front() always exists here: a count of 1 either adds a run or throws.
long long next_id(Markup& markup) { return take_ids(markup, 1).front().first; }

void append_roundrect_xml(std::string& out, long long sid, const RoundRect& r,
                          const std::string& fill_xml, const std::string& line_xml) {
    out.append("<p:sp ").append(P_DECL).append(" ").append(A_DECL);
    out.append(">\n  <p:nvSpPr>\n    <p:cNvPr id=\"");
    append_integer(out, sid);
    // The shape's name is the escaped name, a space and the id, for example "Estaqueamento 9001".
    out.append("\" name=\"");
    package::append_escaped(out, r.name);
    out.append(" ");
    append_integer(out, sid);
    out.append("\"/>\n");
    out.append("    <p:cNvSpPr/>\n    <p:nvPr/>\n  </p:nvSpPr>\n  <p:spPr>\n    <a:xfrm>\n");
    out.append("      <a:off x=\"");
    append_emu(out, r.x);
    out.append("\" y=\"");
    append_emu(out, r.y);
    out.append("\"/>\n      <a:ext cx=\"");
    append_emu(out, r.w);
    out.append("\" cy=\"");
    append_emu(out, r.h);
    out.append("\"/>\n    </a:xfrm>\n");
    out.append("    <a:prstGeom prst=\"roundRect\">\n      <a:avLst>\n");
    out.append("        <a:gd name=\"adj\" fmla=\"val ");
    // The roundRect "adj" guide sets the corner radius, in 100000ths of the shorter side.
    append_integer(out, r.adj);
    out.append("\"/>\n      </a:avLst>\n    </a:prstGeom>\n");
    // The fill fragment comes before the outline because spPr requires that order.
    out.append(fill_xml).append("\n").append(line_xml).append("\n");
    // The text body is empty except for an end-of-paragraph mark in pt-BR.
    out.append("  </p:spPr>\n  <p:txBody>\n    <a:bodyPr/>\n    <a:lstStyle/>\n    <a:p>\n");
    out.append("      <a:endParaRPr lang=\"pt-BR\"/>\n    </a:p>\n  </p:txBody>\n</p:sp>");
}

std::string make_roundrect_xml(Markup& markup, const std::string& name, double x_emu, double y_emu,
                               double w_emu, double h_emu, const std::string& fill_xml,
                               long long adj, const std::string& line_xml) {
    std::string s;
    append_roundrect_xml(s, next_id(markup), {name, x_emu, y_emu, w_emu, h_emu, adj}, fill_xml,
                         line_xml);
    return s;
}

}  // namespace quinzenas::deck
