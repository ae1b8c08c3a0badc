/*
 * Writes a new p:sp with a preset geometry, its single adjust value "adj", the caller's fill and
 * outline markup, and an empty text body. The markup is indented one element per line and declares
 * its own namespaces.
 */
#include "presentation/new_shapes.hpp"

#include "core/number_text.hpp"
#include "package/xml.hpp"
#include "presentation/namespaces.hpp"

namespace quinzenas::presentation {

void append_shape(std::string& out, const NewShape& s, std::string_view fill,
                  std::string_view outline) {
    using core::append_integer;
    out.append("<p:sp").append(P_DECL).append(A_DECL);
    out.append(">\n  <p:nvSpPr>\n    <p:cNvPr id=\"");
    append_integer(out, s.id);
    // The name is escaped and followed by a space and the id, so "Seta" with id 7 gives name="Seta
    // 7".
    out.append("\" name=\"");
    package::append_escaped(out, s.name);
    out.append(" ");
    append_integer(out, s.id);
    out.append("\"/>\n");
    out.append("    <p:cNvSpPr/>\n    <p:nvPr/>\n  </p:nvSpPr>\n  <p:spPr>\n    <a:xfrm>\n");
    out.append("      <a:off x=\"");
    append_integer(out, s.x);
    out.append("\" y=\"");
    append_integer(out, s.y);
    out.append("\"/>\n      <a:ext cx=\"");
    append_integer(out, s.cx);
    out.append("\" cy=\"");
    append_integer(out, s.cy);
    out.append("\"/>\n    </a:xfrm>\n");
    out.append("    <a:prstGeom prst=\"").append(s.preset).append("\">\n      <a:avLst>\n");
    out.append("        <a:gd name=\"adj\" fmla=\"val ");
    append_integer(out, s.adj);
    out.append("\"/>\n      </a:avLst>\n    </a:prstGeom>\n");
    // Fill then outline follows prstGeom, the order the schema requires. The given markup is
    // inserted as is, each part followed by a newline.
    out.append(fill).append("\n").append(outline).append("\n");
    // An empty paragraph with only endParaRPr satisfies the body's one-paragraph minimum.
    out.append("  </p:spPr>\n  <p:txBody>\n    <a:bodyPr/>\n    <a:lstStyle/>\n    <a:p>\n");
    out.append("      <a:endParaRPr lang=\"pt-BR\"/>\n    </a:p>\n  </p:txBody>\n</p:sp>");
}

}  // namespace quinzenas::presentation
