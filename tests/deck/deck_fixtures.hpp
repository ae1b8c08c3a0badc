#pragma once
// Small in-memory slides and run state for the deck tests.
#include <string>

#include "deck/overlay_kit.hpp"
#include "inputs/settings.hpp"
#include "inputs/workbook.hpp"
#include "presentation/presentation.hpp"
#include "support/dates.hpp"

namespace quinzenas::test {

// Colour tables whose fill colour tells the colour key apart: "<act><st>0000" hexadecimal-ish
// values such as "110000" for (geo, andamento).
inline inputs::ColourTables distinct_tables() {
    using core::Activity;
    using core::Status;
    inputs::ColourTables t;
    const Activity acts[] = {Activity::geo, Activity::inf, Activity::sup};
    const Status sts[] = {Status::andamento, Status::concluido};
    for (int a = 0; a < 3; ++a) {
        for (int s = 0; s < 2; ++s) {
            core::ColourKey k{acts[a], sts[s]};
            std::string code = std::to_string(a + 1) + std::to_string(s + 1);
            t.color_hex[k] = code + "0000";
            t.border_hex[k] = code + "FFFF";
            t.alpha_drawing_st[k] = 50000 + a * 10 + s;
        }
    }
    return t;
}

inline const char* SLIDE_XML =
    "<p:sld xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"><p:cSld><p:spTree>"
    "<p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>"
    "<p:grpSpPr/>{SHAPES}</p:spTree></p:cSld></p:sld>";

// A slide document whose shape tree holds `shapes` (markup with the a, p and r prefixes).
inline package::XmlDoc slide_doc(const std::string& shapes) {
    std::string xml = SLIDE_XML;
    xml.replace(xml.find("{SHAPES}"), 8, shapes);
    return package::parse_xml(xml, "slide de teste");
}

}  // namespace quinzenas::test
