/*
 * Builds a chart part for a presentation package and the graphic frame that shows it on a slide.
 * chart_markup writes the whole c:chartSpace as one string. It holds a line chart with one c:ser
 * per series, and each series reads its name, categories and values from the embedded workbook's
 * cells through sheet_range while also carrying the same values in caches. The two axes then refer
 * to each other by fixed ids. add_chart must create the workbook and its relationship before the
 * chart markup, because the markup embeds the relationship id it gets back. append_chart_frame
 * writes the slide-side frame that points at the chart.
 */
#include "presentation/chart.hpp"

#include "core/number_text.hpp"
#include "package/package.hpp"
#include "package/vocabulary.hpp"
#include "package/xml.hpp"
#include "presentation/chart_workbook.hpp"

namespace quinzenas::presentation {

namespace {

using package::ContentKind;
using package::NS_R;
using package::RelationshipKind;

// Declared on c:chartSpace and again on the frame's c:chart element, since the frame declares its
// own namespaces.
constexpr const char* NS_C = "http://schemas.openxmlformats.org/drawingml/2006/chart";

// The chart's look: line width and marker size, text size (hundredths of a point), the grid's
// colour, the axes' ids and the value axis' steps.
constexpr const char* LINE_WIDTH = "28575";  // 2.25 pt
constexpr const char* MARKER_SIZE = "7";
constexpr const char* TEXT_SIZE = "1400";
constexpr const char* GRID_RGB = "D9D9D9";
constexpr const char* AXIS_RGB = "7F7F7F";
// Arbitrary values that only have to agree: c:lineChart lists both ids, and each axis names the
// other in c:crossAx.
constexpr const char* CATEGORY_AXIS_ID = "111111111";
constexpr const char* VALUE_AXIS_ID = "222222222";

// Gives a fresh escaped copy so the text can be joined with +, where append_escaped only appends
// in place.
std::string escaped(const std::string& text) {
    std::string out;
    package::append_escaped(out, text);
    return out;
}

std::string solid(const std::string& rgb) {
    return "<a:solidFill><a:srgbClr val=\"" + rgb + "\"/></a:solidFill>";
}

std::string line(const std::string& rgb, const char* width) {
    return std::string("<a:ln w=\"") + width + "\" cap=\"rnd\">" + solid(rgb) + "<a:round/></a:ln>";
}

// A cache of texts (c:strCache), one point per text.
void append_str_cache(std::string& out, const std::vector<std::string>& texts) {
    // ptCount is the number of texts, and the points are indexed from 0.
    out += "<c:strCache><c:ptCount val=\"" + std::to_string(texts.size()) + "\"/>";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        out +=
            "<c:pt idx=\"" + std::to_string(i) + "\"><c:v>" + escaped(texts[i]) + "</c:v></c:pt>";
    }
    out += "</c:strCache>";
}

// Series s sits in worksheet column s + 2, because column 1 holds the categories, and its values
// fill rows 2 to categories.size() + 1, because row 1 holds the names. For s = 0 with four
// categories, the name is Planilha1!$B$1, the categories are $A$2:$A$5 and the values are
// $B$2:$B$5.
void append_series(std::string& out, const LineChart& chart, std::size_t s) {
    const ChartSeries& series = chart.series[s];
    const std::size_t column = s + 2;
    const std::size_t last_row = chart.categories.size() + 1;
    const std::string n = std::to_string(s);
    // idx and order are both s, so legend and drawing order follow the series vector.
    out += "<c:ser><c:idx val=\"" + n + "\"/><c:order val=\"" + n + "\"/>";
    out += "<c:tx><c:strRef><c:f>" + sheet_range(column, 1, 1) + "</c:f>";
    append_str_cache(out, {series.name});
    out += "</c:strRef></c:tx>";
    out += "<c:spPr>" + line(series.rgb, LINE_WIDTH) + "</c:spPr>";
    // The marker is filled and outlined in the series' own colour, so it does not fall back to the
    // theme's.
    out += std::string("<c:marker><c:symbol val=\"circle\"/><c:size val=\"") + MARKER_SIZE +
           "\"/><c:spPr>" + solid(series.rgb) + line(series.rgb, "9525") + "</c:spPr></c:marker>";
    out += "<c:cat><c:strRef><c:f>" + sheet_range(1, 2, last_row) + "</c:f>";
    append_str_cache(out, chart.categories);
    out += "</c:strRef></c:cat>";
    // ptCount is the category count even when gaps leave points out, so the cache keeps the full
    // length of the line.
    out += "<c:val><c:numRef><c:f>" + sheet_range(column, 2, last_row) +
           "</c:f><c:numCache><c:formatCode>General</c:formatCode><c:ptCount val=\"" +
           std::to_string(chart.categories.size()) + "\"/>";
    // A gap is a point the cache leaves out.
    for (std::size_t i = 0; i < series.values.size(); ++i) {
        // The skipped idx stays a hole in the cache, and with dispBlanksAs "gap" the line breaks
        // there instead of dropping to zero.
        if (!series.values[i]) continue;
        out += "<c:pt idx=\"" + std::to_string(i) + "\"><c:v>" +
               core::number_text(*series.values[i]) + "</c:v></c:pt>";
    }
    out += "</c:numCache></c:numRef></c:val><c:smooth val=\"0\"/></c:ser>";
}

// Sets the default run size for all chart text: 1400 hundredths, that is 14 pt.
std::string text_properties() {
    return std::string("<c:txPr><a:bodyPr/><a:lstStyle/><a:p><a:pPr><a:defRPr sz=\"") + TEXT_SIZE +
           "\"/></a:pPr><a:endParaRPr lang=\"pt-BR\"/></a:p></c:txPr>";
}

// The category axis lies at the bottom and the value axis at the left, fixed from 0 to 100 with a
// major unit of 20, so gridlines fall at 0, 20, ..., 100. The format 0"%" appends a literal
// percent sign without scaling, so the values must already be percentages: 45 shows as 45%.
void append_axes(std::string& out) {
    const std::string axis_line = "<c:spPr>" + line(AXIS_RGB, "9525") + "</c:spPr>";
    out += std::string("<c:catAx><c:axId val=\"") + CATEGORY_AXIS_ID +
           "\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling><c:delete val=\"0\"/>"
           "<c:axPos val=\"b\"/><c:numFmt formatCode=\"General\" sourceLinked=\"1\"/>"
           "<c:majorTickMark val=\"out\"/><c:minorTickMark val=\"none\"/>"
           "<c:tickLblPos val=\"nextTo\"/>" +
           axis_line + "<c:crossAx val=\"" + VALUE_AXIS_ID +
           "\"/><c:crosses val=\"autoZero\"/><c:auto val=\"1\"/><c:lblAlgn val=\"ctr\"/>"
           "<c:lblOffset val=\"100\"/><c:noMultiLvlLbl val=\"0\"/></c:catAx>";
    out += std::string("<c:valAx><c:axId val=\"") + VALUE_AXIS_ID +
           "\"/><c:scaling><c:orientation val=\"minMax\"/><c:max val=\"100\"/>"
           "<c:min val=\"0\"/></c:scaling><c:delete val=\"0\"/><c:axPos val=\"l\"/>"
           "<c:majorGridlines><c:spPr>" +
           line(GRID_RGB, "9525") +
           "</c:spPr></c:majorGridlines><c:numFmt formatCode=\"0&quot;%&quot;\" "
           "sourceLinked=\"0\"/><c:majorTickMark val=\"out\"/><c:minorTickMark val=\"none\"/>"
           "<c:tickLblPos val=\"nextTo\"/>" +
           axis_line + "<c:crossAx val=\"" + CATEGORY_AXIS_ID +
           "\"/><c:crosses val=\"autoZero\"/><c:crossBetween val=\"between\"/>"
           "<c:majorUnit val=\"20\"/></c:valAx>";
}

}  // namespace

// The elements are appended in the order the chart schema requires. Inside c:lineChart come the
// series, then c:marker, then the axis ids. The axes follow it inside c:plotArea, and the text
// properties and external data follow the c:chart.
std::string chart_markup(const LineChart& chart, const std::string& workbook_rid) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<c:chartSpace xmlns:c=\"" +
        std::string(NS_C) + "\" xmlns:a=\"" + NS_A + "\" xmlns:r=\"" + NS_R +
        "\"><c:date1904 val=\"0\"/><c:lang val=\"pt-BR\"/><c:roundedCorners val=\"0\"/>"
        "<c:chart><c:autoTitleDeleted val=\"1\"/><c:plotArea><c:layout/><c:lineChart>"
        "<c:grouping val=\"standard\"/><c:varyColors val=\"0\"/>";
    for (std::size_t s = 0; s < chart.series.size(); ++s) append_series(out, chart, s);
    out += std::string("<c:marker val=\"1\"/><c:axId val=\"") + CATEGORY_AXIS_ID +
           "\"/><c:axId val=\"" + VALUE_AXIS_ID + "\"/></c:lineChart>";
    // The axes' ids must match the two c:axId just written inside c:lineChart.
    append_axes(out);
    // c:externalData ties the chart to its workbook by workbook_rid, and autoUpdate 0 leaves the
    // chart showing its caches.
    out +=
        "<c:spPr><a:noFill/><a:ln><a:noFill/></a:ln></c:spPr></c:plotArea>"
        "<c:legend><c:legendPos val=\"b\"/><c:overlay val=\"0\"/></c:legend>"
        "<c:plotVisOnly val=\"1\"/><c:dispBlanksAs val=\"gap\"/></c:chart>"
        "<c:spPr><a:noFill/><a:ln><a:noFill/></a:ln></c:spPr>" +
        text_properties() + "<c:externalData r:id=\"" + escaped(workbook_rid) +
        "\"><c:autoUpdate val=\"0\"/></c:externalData></c:chartSpace>";
    return out;
}

// The steps run in order. First the workbook part is added, then the relationship from the not yet
// added chart part to the workbook is made, because its id must go into the chart markup. Only
// then is the chart part added, and finally the slide's relationship to it is created and
// returned.
std::string add_chart(Presentation& prs, const Slide& slide, const LineChart& chart) {
    package::Package& pkg = *prs.pkg;
    const package::PartName chart_part = pkg.new_part_name("ppt/charts/chart", ".xml");
    const package::PartName workbook = pkg.new_part_name("ppt/embeddings/planilha", ".xlsx");
    pkg.add_finished_part(workbook, uri(ContentKind::workbook_package), chart_workbook(chart));
    const std::string workbook_rid =
        pkg.add_relationship(chart_part, uri(RelationshipKind::package), workbook);
    pkg.add_finished_part(chart_part, uri(ContentKind::chart), chart_markup(chart, workbook_rid));
    return pkg.add_relationship(slide.part, uri(RelationshipKind::chart), chart_part);
}

// The frame's box is written as whole EMU, and noGrp keeps the frame out of groups. The
// graphicData uri is the chart namespace, which tells the reader that c:chart follows.
void append_chart_frame(std::string& out, long long id, const std::string& name,
                        const FrameBox& box, const std::string& chart_rid) {
    out += std::string("<p:graphicFrame xmlns:p=\"") + NS_P + "\" xmlns:a=\"" + NS_A +
           "\" xmlns:r=\"" + NS_R + "\"><p:nvGraphicFramePr><p:cNvPr id=\"" + std::to_string(id) +
           "\" name=\"" + escaped(name) +
           "\"/><p:cNvGraphicFramePr><a:graphicFrameLocks noGrp=\"1\"/></p:cNvGraphicFramePr>"
           "<p:nvPr/></p:nvGraphicFramePr><p:xfrm><a:off x=\"" +
           std::to_string(box.x) + "\" y=\"" + std::to_string(box.y) + "\"/><a:ext cx=\"" +
           std::to_string(box.cx) + "\" cy=\"" + std::to_string(box.cy) +
           "\"/></p:xfrm><a:graphic><a:graphicData "
           "uri=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"><c:chart xmlns:c=\"" +
           NS_C + "\" r:id=\"" + escaped(chart_rid) +
           "\"/></a:graphicData></a:graphic>"
           "</p:graphicFrame>";
}

}  // namespace quinzenas::presentation
