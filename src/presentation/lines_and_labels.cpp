/*
 * Appends new connector lines (p:cxnSp) and text boxes (p:sp) to a caller's string as one-line
 * markup. Each shape declares the p and a namespaces and ends with a newline. Small helpers write
 * the parts both kinds share: the non-visual id and name, the transform, and a solid fill. Names
 * and paragraph text are escaped. Colours and numbers are written as given.
 */
#include "presentation/lines_and_labels.hpp"

#include "core/number_text.hpp"
#include "package/xml.hpp"
#include "presentation/namespaces.hpp"

namespace quinzenas::presentation {

namespace {

// Writes ` name="v"` with a leading space, so that calls can be chained inside an open tag.
void append_attr(std::string& out, const char* name, long long v) {
    out.append(" ").append(name).append("=\"");
    core::append_integer(out, v);
    out.append("\"");
}

void append_non_visual(std::string& out, long long id, std::string_view name) {
    out.append("<p:cNvPr");
    append_attr(out, "id", id);
    out.append(" name=\"");
    package::append_escaped(out, name);
    out.append("\"/>");
}

void append_xfrm(std::string& out, long long x, long long y, long long cx, long long cy) {
    out.append("<a:xfrm><a:off");
    append_attr(out, "x", x);
    append_attr(out, "y", y);
    out.append("/><a:ext");
    append_attr(out, "cx", cx);
    append_attr(out, "cy", cy);
    out.append("/></a:xfrm>");
}

// An alpha of 100000 is fully opaque and writes a bare srgbClr. Any other value adds a child, so
// 40000 gives <a:alpha val="40000"/>.
void append_solid(std::string& out, std::string_view rgb, long long alpha = 100000) {
    out.append("<a:solidFill><a:srgbClr val=\"").append(rgb).append("\"");
    if (alpha == 100000) {
        out.append("/>");
    } else {
        out.append("><a:alpha");
        append_attr(out, "val", alpha);
        out.append("/></a:srgbClr>");
    }
    out.append("</a:solidFill>");
}

}  // namespace

// The line is a preset "line" geometry spanning the transform box, outlined in `rgb` at `width`
// EMU, with no explicit fill.
void append_line(std::string& out, const NewLine& line) {
    out.append("<p:cxnSp").append(P_DECL).append(A_DECL).append("><p:nvCxnSpPr>");
    append_non_visual(out, line.id, line.name);
    out.append("<p:cNvCxnSpPr/><p:nvPr/></p:nvCxnSpPr><p:spPr>");
    append_xfrm(out, line.x, line.y, line.cx, line.cy);
    out.append("<a:prstGeom prst=\"line\"><a:avLst/></a:prstGeom><a:ln");
    append_attr(out, "w", line.width);
    out.append(">");
    append_solid(out, line.rgb);
    out.append("</a:ln></p:spPr></p:cxnSp>\n");
}

void append_text_box(std::string& out, const NewTextBox& box) {
    // These arrays are indexed by the enum's value, so their order must match TextAlign {left,
    // centre, right} and TextAnchor {top, middle, bottom}.
    static constexpr const char* ALIGN[] = {"l", "ctr", "r"};
    static constexpr const char* ANCHOR[] = {"t", "ctr", "b"};
    out.append("<p:sp").append(P_DECL).append(A_DECL).append("><p:nvSpPr>");
    append_non_visual(out, box.id, box.name);
    out.append("<p:cNvSpPr txBox=\"1\"/><p:nvPr/></p:nvSpPr><p:spPr>");
    append_xfrm(out, box.x, box.y, box.cx, box.cy);
    out.append("<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>");
    // An empty fill_rgb writes an explicit noFill, so the box shows no background instead of
    // falling back to any style fill.
    if (box.fill_rgb.empty()) {
        out.append("<a:noFill/>");
    } else {
        append_solid(out, box.fill_rgb, box.fill_alpha);
    }
    // All insets are zero and noAutofit keeps the box at cx by cy. With wrap "none", each
    // paragraph stays on one line however long it is.
    out.append("</p:spPr><p:txBody><a:bodyPr wrap=\"")
        .append(box.wrap ? "square" : "none")
        .append("\" lIns=\"0\" tIns=\"0\" rIns=\"0\" bIns=\"0\" anchor=\"")
        .append(ANCHOR[static_cast<int>(box.anchor)])
        .append("\"><a:noAutofit/></a:bodyPr><a:lstStyle/>");
    // A text body must hold at least one paragraph, so an empty list still writes an empty a:p.
    if (box.paragraphs.empty()) out.append("<a:p/>");
    for (const std::string& text : box.paragraphs) {
        // Each paragraph is one bold run. `size` is in hundredths of a point, so 1800 gives an 18
        // pt run.
        out.append("<a:p><a:pPr algn=\"").append(ALIGN[static_cast<int>(box.align)]).append("\"/>");
        out.append("<a:r><a:rPr lang=\"pt-BR\"");
        append_attr(out, "sz", box.size);
        out.append(" b=\"1\">");
        append_solid(out, box.rgb);
        out.append("</a:rPr><a:t>");
        package::append_escaped(out, text);
        out.append("</a:t></a:r></a:p>");
    }
    out.append("</p:txBody></p:sp>\n");
}

}  // namespace quinzenas::presentation
