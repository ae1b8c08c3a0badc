/*
 * Tests the package checker from three sides: real decks must come out clean, a table of broken
 * copies of fixtures must each raise the expected problem, and the markup-compatibility pre-pass
 * is run alone on small slide bodies. Each mutation reads every entry of a fixture zip into memory
 * in zip order, edits it in place, writes a new zip to a per-process temp folder and hands that to
 * check_package. A case passes when some problem starts with its part name and holds its fragment,
 * or, for a harmless case, when there is no problem at all. Cases that need the schemas are
 * skipped when the schemas folder is missing and CI is unset. Two last tests cover the
 * missing-schemas rule under CI and a file that is not a zip.
 */
#include "check/package_check.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <utility>

#include "package/xml.hpp"
#include "package/zip.hpp"
#include "support/fixtures.hpp"
#include "support/zip_edit.hpp"

namespace quinzenas::test {

using namespace quinzenas::package;
namespace {

namespace fs = std::filesystem;

// Our own decks, LibreOffice's, and the templates cut from decks of desktop presentation
// programs (tests/fixtures/real), which hold charts, SmartArt, embedded objects, ink, comments,
// tags and sections as those programs write them.
TEST(PackageCheck, FixtureDecksAndTheExampleTemplateAreClean) {
    // The example template plus every .pptx directly inside the fixtures folder and its real
    // subfolder; directory_iterator does not recurse, so deeper folders are not scanned.
    std::vector<fs::path> decks{example_file("modelo.pptx")};
    for (const fs::path& dir : {fs::path(FIXTURES_DIR), fs::path(FIXTURES_DIR) / "real"}) {
        for (const auto& e : fs::directory_iterator(dir)) {
            if (e.path().extension() == ".pptx") decks.push_back(e.path());
        }
    }
    // Guards against a moved or emptied fixtures folder: with fewer than 20 decks the test stops
    // instead of passing on almost nothing.
    ASSERT_GE(decks.size(), 20u);
    // Each deck is checked even after an earlier one fails, and every problem becomes a failure
    // reported at this line.
    for (const fs::path& deck : decks) expect_clean_package(deck.string());
}

// ------------------------------------------------------------------------------------------
// Broken packages: a fixture's entries copied with one part altered.

using Entries = std::vector<std::pair<std::string, std::string>>;  // name, bytes; zip order

// Linear search by exact name, first match wins; a missing name throws, so a mutation aimed at an
// absent entry fails the test instead of editing nothing.
std::string& entry(Entries& entries, const std::string& name) {
    for (auto& [n, bytes] : entries) {
        if (n == name) return bytes;
    }
    throw std::logic_error("entrada ausente no fixture: " + name);
}

// Replaces the first `from` of an entry; a `from` that is missing throws, so that a changed
// fixture shows at once instead of leaving the package intact.
void replace(Entries& entries, const std::string& name, const std::string& from,
             const std::string& to) {
    // Only the first occurrence changes, so a `from` that appears more than once must be chosen so
    // that its first place is the one meant.
    std::string& text = entry(entries, name);
    const size_t at = text.find(from);
    if (at == std::string::npos) throw std::logic_error("texto ausente em " + name + ": " + from);
    text.replace(at, from.size(), to);
}

void drop(Entries& entries, const std::string& name) {
    // Called only for its throw on a missing name; erase_if then removes every entry with that
    // name and keeps the others in order.
    entry(entries, name);
    std::erase_if(entries, [&](const auto& e) { return e.first == name; });
}

// Most mutations edit the second slide of the default fixture and that slide's relationships part.
constexpr const char* SLIDE = "ppt/slides/slide2.xml";
constexpr const char* SLIDE_RELS = "ppt/slides/_rels/slide2.xml.rels";
constexpr const char* TYPES = "[Content_Types].xml";
// Declares mc and p14 for fragments inserted into a slide; p14 is in a Microsoft namespace, so the
// pre-pass drops its elements and attributes.
constexpr const char* MC_DECL =
    "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
    "xmlns:p14=\"http://schemas.microsoft.com/office/powerpoint/2010/main\"";
// Used as an anchor: timing, transitions and alternate content are inserted right after it, since
// in a slide they follow p:clrMapOvr.
constexpr const char* CLR_MAP_OVR = "<p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr>";

// One row of the parameterized table: apply edits the in-memory entries, and part and fragment
// give the problem that edit must produce.
struct Mutation {
    const char* name;
    void (*apply)(Entries&);
    // The problem it must cause: one that starts with "<part>" and holds `fragment`. An empty
    // part means the change is harmless and the package stays clean.
    const char* part;
    const char* fragment;
    // Set for faults only schema validation sees; such rows are skipped where the schemas folder
    // is missing outside CI.
    bool needs_schemas = false;
    // Resolved through fixture(); names such as "real/grafico.pptx" reach into the real subfolder.
    const char* source = "modelo_rico.pptx";  // the fixture it edits
};

// Relates `slide` (its relationships part) to `target` as well, with this type.
void relate_also(Entries& e, const std::string& slide_rels, const std::string& type,
                 const std::string& target) {
    // Always adds the id rId900, so each mutation calls it at most once per relationships part;
    // the new relationship goes just before the closing tag.
    replace(e, slide_rels, "</Relationships>",
            "<Relationship Id=\"rId900\" Type=\"" + type + "\" Target=\"" + target +
                "\"/></Relationships>");
}

constexpr const char* REL_TYPES =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
// For example rel_type("chart") gives the officeDocument relationships namespace followed by
// "chart".
std::string rel_type(const char* last) { return std::string(REL_TYPES) + last; }

constexpr const char* SECTIONS_DECK = "modelo_secoes.pptx";
constexpr const char* PRESENTATION = "ppt/presentation.xml";

// Lets GoogleTest print a Mutation parameter by its name instead of its raw bytes.
void PrintTo(const Mutation& m, std::ostream* os) { *os << m.name; }

// A slide timing that shows shape `spid` and plays the media of shape `media`.
std::string timing(const std::string& spid, const std::string& media) {
    // A root p:par holding a p:set whose p:spTgt names `spid` and a p:audio whose cMediaNode names
    // `media`; these two spid values are what the animation rule checks against the slide's shape
    // ids.
    return "<p:timing><p:tnLst><p:par><p:cTn id=\"1\" nodeType=\"tmRoot\"><p:childTnLst><p:set>"
           "<p:cBhvr><p:cTn id=\"2\" dur=\"1\"/><p:tgtEl><p:spTgt spid=\"" +
           spid +
           "\"/></p:tgtEl><p:attrNameLst><p:attrName>style.visibility</p:attrName>"
           "</p:attrNameLst></p:cBhvr><p:to><p:strVal val=\"visible\"/></p:to></p:set>"
           "<p:audio><p:cMediaNode vol=\"80000\"><p:cTn id=\"3\" fill=\"hold\"/><p:tgtEl>"
           "<p:spTgt spid=\"" +
           media +
           "\"/></p:tgtEl></p:cMediaNode></p:audio></p:childTnLst></p:cTn></p:par>"
           "</p:tnLst></p:timing>";
}

// The first row is the control: shapes 2 and 3 are taken to be shapes of slide2, so a valid timing
// must leave the deck clean, while the next rows swap in ids the slide lacks.
const Mutation MUTATIONS[] = {
    {"AnimationOfAShapeOfTheSlide",
     [](Entries& e) {
         replace(e, SLIDE, CLR_MAP_OVR, std::string(CLR_MAP_OVR) + timing("2", "3"));
     },
     "", "", true},
    {"AnimationOfAShapeTheSlideLacks",
     [](Entries& e) {
         // Only the p:set target changes; 77 names no shape of slide2.
         replace(e, SLIDE, CLR_MAP_OVR, std::string(CLR_MAP_OVR) + timing("77", "3"));
     },
     SLIDE, "p:spTgt spid=\"77\" nao nomeia uma forma do slide"},
    {"MediaNodeOfAShapeTheSlideLacks",
     [](Entries& e) {
         // Only the media target changes, so the rule must read cMediaNode targets as well.
         replace(e, SLIDE, CLR_MAP_OVR, std::string(CLR_MAP_OVR) + timing("2", "78"));
     },
     SLIDE, "p:spTgt spid=\"78\" nao nomeia uma forma do slide"},
    {"BuildListOfAShapeTheSlideLacks",  // inside the alternate content of the timing
     [](Entries& e) {
         std::string t = timing("2", "3");
         // Inserts the build list just before the closing </p:timing>, so it sits inside the
         // timing that is then put only in an mc:Choice; the rule must look into Choice branches
         // even though the pre-pass would drop this AlternateContent, which has no Fallback.
         t.insert(t.size() - std::string("</p:timing>").size(),
                  "<p:bldLst><p:bldP spid=\"79\" grpId=\"0\"/></p:bldLst>");
         replace(e, SLIDE, CLR_MAP_OVR,
                 std::string(CLR_MAP_OVR) + "<mc:AlternateContent " + MC_DECL +
                     "><mc:Choice Requires=\"p14\">" + t + "</mc:Choice></mc:AlternateContent>");
     },
     SLIDE, "p:bldP spid=\"79\" nao nomeia uma forma do slide"},
    {"DanglingBackgroundPicture",
     [](Entries& e) {
         // A background picture whose r:embed names a relationship slide2 does not have.
         replace(e, SLIDE, "<p:cSld>",
                 "<p:cSld><p:bg><p:bgPr><a:blipFill><a:blip r:embed=\"rId98\"/><a:stretch>"
                 "<a:fillRect/></a:stretch></a:blipFill><a:effectLst/></p:bgPr></p:bg>");
     },
     SLIDE, "r:embed=\"rId98\" sem relacao"},
    {"DanglingTransitionSound",
     [](Entries& e) {
         // The transition sound's r:embed is checked like any attribute in the relationships
         // namespace.
         replace(e, SLIDE, CLR_MAP_OVR,
                 std::string(CLR_MAP_OVR) +
                     "<p:transition><p:fade/><p:sndAc><p:stSnd><p:snd r:embed=\"rId97\" "
                     "name=\"som.wav\"/></p:stSnd></p:sndAc></p:transition>");
     },
     SLIDE, "r:embed=\"rId97\" sem relacao"},
    {"DanglingEmbed",
     [](Entries& e) { replace(e, SLIDE, "r:embed=\"rId3\"", "r:embed=\"rId99\""); }, SLIDE,
     "r:embed=\"rId99\" sem relacao"},
    {"DuplicateShapeIdInsideAGroup",  // a legend rectangle takes the id of the first picture
     [](Entries& e) { replace(e, SLIDE, "<p:cNvPr id=\"8\" ", "<p:cNvPr id=\"2\" "); }, SLIDE,
     "id de forma 2 repetido"},
    {"MissingContentType",
     [](Entries& e) {
         // Removing the png Default leaves image1.png with no content type, and the problem is
         // reported on that media part.
         replace(e, TYPES, "<Default Extension=\"png\" ContentType=\"image/png\"/>", "");
     },
     "ppt/media/image1.png", "sem tipo de conteudo"},
    {"OverrideForMissingPart",
     [](Entries& e) {
         // An Override for slide9, a part the package does not hold.
         replace(e, TYPES, "</Types>",
                 "<Override PartName=\"/ppt/slides/slide9.xml\" ContentType=\"application/"
                 "vnd.openxmlformats-officedocument.presentationml.slide+xml\"/></Types>");
     },
     TYPES, "Override para parte inexistente /ppt/slides/slide9.xml"},
    {"DuplicateOverride",
     [](Entries& e) {
         // The test expects "/ppt/Slides/slide2.xml" to repeat the override already given for the
         // slide, so part names are compared regardless of case.
         replace(e, TYPES, "</Types>",
                 "<Override PartName=\"/ppt/Slides/slide2.xml\" ContentType=\"application/"
                 "xml\"/></Types>");
     },
     TYPES, "Override repetido para /ppt/Slides/slide2.xml"},
    {"SlideId100",
     [](Entries& e) {
         // 100 is below the 256 minimum of slide ids.
         replace(e, "ppt/presentation.xml", "<p:sldId id=\"256\"", "<p:sldId id=\"100\"");
     },
     "ppt/presentation.xml", "id de slide 100 fora de 256..2147483647"},
    {"DuplicateSlideId",
     [](Entries& e) {
         // The third slide takes the first slide's id.
         replace(e, "ppt/presentation.xml", "<p:sldId id=\"258\"", "<p:sldId id=\"256\"");
     },
     "ppt/presentation.xml", "id de slide 256 repetido"},
    {"DuplicateRelationshipId",
     [](Entries& e) { replace(e, SLIDE_RELS, "Id=\"rId4\"", "Id=\"rId3\""); }, SLIDE_RELS,
     "Id rId3 repetido"},
    {"MissingRelationshipTarget", [](Entries& e) { drop(e, "ppt/media/image2.png"); }, SLIDE_RELS,
     "rId3 aponta para parte inexistente ppt/media/image2.png"},
    {"NotesSlideOfTwoSlides",
     [](Entries& e) {
         // Relates the first slide to the notes slide of the second, so one notes slide is reached
         // from two slides.
         replace(e, "ppt/slides/_rels/slide1.xml.rels", "</Relationships>",
                 "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/"
                 "officeDocument/2006/relationships/notesSlide\" "
                 "Target=\"../notesSlides/notesSlide1.xml\"/></Relationships>");
     },
     "ppt/notesSlides/notesSlide1.xml",
     "anotacoes de mais de um slide (ppt/slides/slide1.xml, ppt/slides/slide2.xml)"},
    {"PictureStoredTwice",
     [](Entries& e) {
         // Copied into a local first: emplace_back may reallocate the vector and leave the
         // reference entry() returned dangling.
         std::string copy = entry(e, "ppt/media/image1.png");
         e.emplace_back("ppt/media/image3.png", std::move(copy));
     },
     "ppt/media/image3.png", "mesmo conteudo que ppt/media/image1.png"},
    {"MalformedSlide", [](Entries& e) { replace(e, SLIDE, "</p:sld>", "</p:sl>"); }, SLIDE,
     "XML invalido"},
    {"DoctypeInSlide",
     [](Entries& e) {
         // A DOCTYPE with an internal entity; the checker must report the DOCTYPE itself.
         replace(e, SLIDE, "<p:sld ", "<!DOCTYPE p:sld [<!ENTITY x \"y\">]><p:sld ");
     },
     SLIDE, "DOCTYPE"},
    {"ElementOutOfSchemaOrder",
     [](Entries& e) {
         replace(e, SLIDE, CLR_MAP_OVR, "");
         // Moves p:clrMapOvr in front of p:cSld, which breaks the element order pml.xsd requires.
         replace(e, SLIDE, "<p:cSld>", std::string(CLR_MAP_OVR) + "<p:cSld>");
     },
     SLIDE, "clrMapOvr': This element is not expected", true},
    {"BadTargetModeInRelationships",
     [](Entries& e) {
         // Not an allowed TargetMode value, which only the relationships schema catches; the
         // slide's relationships are expected to hold an external one.
         replace(e, SLIDE_RELS, "TargetMode=\"External\"", "TargetMode=\"Externo\"");
     },
     SLIDE_RELS, "TargetMode", true},
    {"BadContentTypeText",
     [](Entries& e) {
         // A space makes the content type text fail the schema's pattern.
         replace(e, TYPES, "ContentType=\"image/png\"", "ContentType=\"image png\"");
     },
     TYPES, "ContentType", true},
    {"ElementOutOfOrderInsideFallback",  // the fallback branch is what gets validated
     [](Entries& e) {
         // The Choice alone would be valid, but the Fallback puts p:transition after p:timing; the
         // pre-pass keeps only the Fallback, so the error must come from it.
         replace(e, SLIDE, CLR_MAP_OVR,
                 std::string(CLR_MAP_OVR) + "<mc:AlternateContent " + MC_DECL +
                     "><mc:Choice Requires=\"p14\"><p:transition/></mc:Choice>"
                     "<mc:Fallback><p:timing/><p:transition/></mc:Fallback>"
                     "</mc:AlternateContent>");
     },
     SLIDE, "transition': This element is not expected", true},
    {"MarkupCompatibilityIsStrippedBeforeValidation",
     [](Entries& e) {
         // Every addition in this row is something the pre-pass removes: the mc:Ignorable
         // attribute, a p14 element, a p14 attribute and an AlternateContent whose Choice holds
         // p14 content, so the deck must stay clean.
         replace(e, SLIDE, "<p:sld ", std::string("<p:sld ") + MC_DECL + " mc:Ignorable=\"p14\" ");
         replace(e, SLIDE, "<p:cSld>", "<p:cSld><p14:stray/>");
         replace(e, SLIDE, "<p:cNvPr id=\"2\" ", "<p:cNvPr id=\"2\" p14:hint=\"1\" ");
         // This AlternateContent carries no namespace declarations of its own and relies on the
         // ones added to the root on the first line of this row.
         replace(e, SLIDE, CLR_MAP_OVR,
                 std::string(CLR_MAP_OVR) +
                     "<mc:AlternateContent><mc:Choice Requires=\"p14\">"
                     "<p:transition spd=\"slow\" p14:dur=\"2000\"><p14:prism/></p:transition>"
                     "</mc:Choice><mc:Fallback><p:transition spd=\"slow\"><p:fade/>"
                     "</p:transition></mc:Fallback></mc:AlternateContent>");
     },
     "", ""},

    // Rules of the package the schemas do not see.
    {"TwoSpellingsOfOnePart",
     [](Entries& e) {
         std::string copy = entry(e, "ppt/media/image1.png");
         // Differs from image1.png only by case and a percent-encoded character; names equivalent
         // under those rules count as one part even with distinct zip entries.
         e.emplace_back("ppt/media/Image%31.png", std::move(copy));
     },
     "ppt/media/Image%31.png", "mesmo nome de parte que ppt/media/image1.png"},
    {"ChartTypedAsPlainXml",
     [](Entries& e) {
         // With its Override gone, the chart falls back to the xml Default, and the problem is
         // reported on slide1, whose chart relationship points there.
         replace(e, TYPES,
                 "<Override PartName=\"/ppt/charts/chart1.xml\" ContentType=\"application/"
                 "vnd.openxmlformats-officedocument.drawingml.chart+xml\"/>",
                 "");
     },
     "ppt/slides/slide1.xml", "(chart) aponta para ppt/charts/chart1.xml, do tipo application/xml",
     false, "real/grafico.pptx"},
    {"SlideOnTwoLayouts",
     [](Entries& e) {
         // A slide related to two layouts.
         relate_also(e, SLIDE_RELS, rel_type("slideLayout"), "../slideLayouts/slideLayout1.xml");
     },
     SLIDE, "2 layouts de slide"},
    {"ShapeIdBeyond32Bits",
     [](Entries& e) { replace(e, SLIDE, "<p:cNvPr id=\"8\" ", "<p:cNvPr id=\"4294967296\" "); },
     SLIDE, "id de forma 4294967296 fora de 0..4294967295"},

    // Parts that belong to one slide, related from a second one (the cover).
    {"ChartOfTwoSlides",
     [](Entries& e) {
         // The chart already belongs to slide1 of this fixture; relating it from slide2 as well
         // breaks the one-slide rule.
         relate_also(e, "ppt/slides/_rels/slide2.xml.rels", rel_type("chart"),
                     "../charts/chart1.xml");
     },
     "ppt/charts/chart1.xml",
     "parte de um slide so em mais de um slide (ppt/slides/slide1.xml, ppt/slides/slide2.xml)",
     false, "real/grafico.pptx"},
    {"WorkbookOfTwoCharts",  // a second chart part that shares the first one's workbook
     [](Entries& e) {
         // Both copies are taken before any emplace_back so neither reference dangles; chart2
         // keeps chart1's relationships and so points at the same workbook.
         std::string chart = entry(e, "ppt/charts/chart1.xml");
         std::string rels = entry(e, "ppt/charts/_rels/chart1.xml.rels");
         e.emplace_back("ppt/charts/chart2.xml", std::move(chart));
         e.emplace_back("ppt/charts/_rels/chart2.xml.rels", std::move(rels));
         replace(e, TYPES, "</Types>",
                 "<Override PartName=\"/ppt/charts/chart2.xml\" ContentType=\"application/"
                 "vnd.openxmlformats-officedocument.drawingml.chart+xml\"/></Types>");
         // With chart2 on slide2, the workbook is reached from two slides through their charts,
         // and the one-slide rule extends to parts a slide's parts reach.
         relate_also(e, "ppt/slides/_rels/slide2.xml.rels", rel_type("chart"),
                     "../charts/chart2.xml");
     },
     "ppt/embeddings/Microsoft_Excel_Worksheet.xlsx", "parte de um slide so em mais de um slide",
     false, "real/grafico.pptx"},
    {"SmartArtDataOfTwoSlides",
     [](Entries& e) {
         // The SmartArt data part is related from a second slide as well.
         relate_also(e, "ppt/slides/_rels/slide2.xml.rels", rel_type("diagramData"),
                     "../diagrams/data1.xml");
     },
     "ppt/diagrams/data1.xml", "parte de um slide so em mais de um slide", false,
     "real/smartart.pptx"},
    {"EmbeddedObjectOfTwoSlides",
     [](Entries& e) {
         // The embedded object is related from a second slide as well.
         relate_also(e, "ppt/slides/_rels/slide2.xml.rels", rel_type("oleObject"),
                     "../embeddings/oleObject1.bin");
     },
     "ppt/embeddings/oleObject1.bin", "parte de um slide so em mais de um slide", false,
     "real/comentarios_ole.pptx"},
    {"VmlDrawingOfTwoSlides",
     [](Entries& e) {
         // The VML drawing is related from a second slide as well.
         relate_also(e, "ppt/slides/_rels/slide2.xml.rels", rel_type("vmlDrawing"),
                     "../drawings/vmlDrawing1.vml");
     },
     "ppt/drawings/vmlDrawing1.vml", "parte de um slide so em mais de um slide", false,
     "real/comentarios_ole.pptx"},
    {"InkOfTwoSlides",
     [](Entries& e) {
         // Ink is related through the customXml relationship type, here from the first slide as
         // well.
         relate_also(e, "ppt/slides/_rels/slide1.xml.rels", rel_type("customXml"),
                     "../ink/ink1.xml");
     },
     "ppt/ink/ink1.xml", "parte de um slide so em mais de um slide", false, "real/tinta.pptx"},
    {"LegacyCommentsOfTwoSlides",
     [](Entries& e) {
         // The legacy comments part is related from the first slide as well.
         relate_also(e, "ppt/slides/_rels/slide1.xml.rels", rel_type("comments"),
                     "../comments/comment1.xml");
     },
     "ppt/comments/comment1.xml", "parte de um slide so em mais de um slide", false,
     "modelo_comentarios_marcas.pptx"},
    {"ModernCommentOfTwoSlides",
     [](Entries& e) {
         // The modern comment uses a Microsoft relationship type, yet falls under the one-slide
         // rule too.
         relate_also(e, "ppt/slides/_rels/slide1.xml.rels",
                     "http://schemas.microsoft.com/office/2018/10/relationships/comments",
                     "../comments/modernComment_101_0.xml");
     },
     "ppt/comments/modernComment_101_0.xml", "parte de um slide so em mais de um slide", false,
     "modelo_comentarios_marcas.pptx"},
    {"TagsOfTwoSlides",
     [](Entries& e) {
         // The tags part is related from the first slide as well.
         relate_also(e, "ppt/slides/_rels/slide1.xml.rels", rel_type("tags"), "../tags/tag2.xml");
     },
     "ppt/tags/tag2.xml", "parte de um slide so em mais de um slide", false,
     "modelo_comentarios_marcas.pptx"},
    {"SharedPictureIsFine",  // media may be shared by any number of slides
     [](Entries& e) {
         // The control case for the one-slide rule: media is exempt, so this must stay clean.
         relate_also(e, "ppt/slides/_rels/slide1.xml.rels", rel_type("image"),
                     "../media/image1.png");
     },
     "", ""},

    {"SmartArtDrawingIdNamesTheLayout",
     [](Entries& e) { replace(e, "ppt/diagrams/data1.xml", "relId=\"rId6\"", "relId=\"rId3\""); },
     "ppt/diagrams/data1.xml",
     "dsp:dataModelExt relId=\"rId3\" nao e uma relacao de ppt/slides/slide1.xml com um "
     "desenho de diagrama",
     false, "real/smartart.pptx"},
    {"SmartArtDrawingIdNamesNothing",
     [](Entries& e) { replace(e, "ppt/diagrams/data1.xml", "relId=\"rId6\"", "relId=\"rId60\""); },
     "ppt/diagrams/data1.xml", "dsp:dataModelExt relId=\"rId60\" nao e uma relacao", false,
     "real/smartart.pptx"},

    {"SlideOutsideTheSections",
     [](Entries& e) { replace(e, PRESENTATION, "<p14:sldId id=\"259\"/>", ""); }, PRESENTATION,
     "slide 259 fora das secoes", false, SECTIONS_DECK},
    {"SlideInTwoSections",
     [](Entries& e) {
         // Slide 256 is listed once more in the section that holds slide 257.
         replace(e, PRESENTATION, "<p14:sldId id=\"257\"/>",
                 "<p14:sldId id=\"257\"/><p14:sldId id=\"256\"/>");
     },
     PRESENTATION, "slide 256 em mais de uma secao", false, SECTIONS_DECK},
    {"SectionNamesASlideNotInTheList",
     [](Entries& e) {
         // Slide 261 is not in the slide id list.
         replace(e, PRESENTATION, "<p14:sldId id=\"260\"/>", "<p14:sldId id=\"261\"/>");
     },
     PRESENTATION, "a secao \"Anexos\" nomeia o slide 261, que nao esta em p:sldIdLst", false,
     SECTIONS_DECK},
    {"SectionsInAnotherOrder",
     [](Entries& e) {
         // Every slide stays in one section, but the order no longer matches p:sldIdLst.
         replace(e, PRESENTATION, "<p14:sldId id=\"259\"/><p14:sldId id=\"260\"/>",
                 "<p14:sldId id=\"260\"/><p14:sldId id=\"259\"/>");
     },
     PRESENTATION, "as secoes listam os slides em outra ordem que p:sldIdLst", false,
     SECTIONS_DECK},

    {"ChoiceBranchRepeatsAnIdOfTheSlide",  // the Fallback alone would be fine
     [](Entries& e) { replace(e, SLIDE, "id=\"9720\"", "id=\"9100\""); }, SLIDE,
     "id de forma 9100 repetido", false, "modelo_ids_altos.pptx"},
    {"SlideCountInDocumentProperties",
     [](Entries& e) { replace(e, "docProps/app.xml", "<Slides>3</Slides>", "<Slides>4</Slides>"); },
     "docProps/app.xml", "Slides 4, mas a apresentacao tem 3 slides"},
    {"MainPartTypedAsATemplate",  // a .potx under a .pptx name
     [](Entries& e) {
         // The main part typed as a template while the file is a .pptx.
         replace(e, TYPES, "presentationml.presentation.main+xml",
                 "presentationml.template.main+xml");
     },
     PRESENTATION, "parte principal de um .pptx"},
    {"VbaProjectInAPptx",
     [](Entries& e) {
         // The VBA project is given three ways at once: a bin Default typed as a VBA project, a
         // relationship from the presentation and the part itself; the expected problem names the
         // part.
         replace(e, TYPES, "<Default Extension=\"png\"",
                 "<Default Extension=\"bin\" ContentType=\"application/vnd.ms-office.vbaProject\"/>"
                 "<Default Extension=\"png\"");
         replace(e, "ppt/_rels/presentation.xml.rels", "</Relationships>",
                 "<Relationship Id=\"rId900\" Type=\"http://schemas.microsoft.com/office/2006/"
                 "relationships/vbaProject\" Target=\"vbaProject.bin\"/></Relationships>");
         e.emplace_back("ppt/vbaProject.bin", "VBA");
     },
     "ppt/vbaProject.bin", "projeto VBA num .pptx"},
};

// Runs IsCaught once per row of MUTATIONS.
class PackageMutation : public testing::TestWithParam<Mutation> {};

TEST_P(PackageMutation, IsCaught) {
    const Mutation& m = GetParam();
    // The same rule the checker keeps: without schemas a case is skipped only outside CI; under CI
    // it runs and the checker itself reports the missing folder.
    if (m.needs_schemas && !fs::is_directory(SCHEMAS_DIR) && !std::getenv("CI")) {
        GTEST_SKIP() << "schemas not found at " << SCHEMAS_DIR;
    }
    const fs::path source = fixture(m.source);
    const ZipReader z = open_zip(source.string());
    Entries entries;
    // Every entry is read into memory in the zip's order, so apply can edit, add or drop entries
    // by name.
    for (const std::string& name : entry_names(z)) entries.emplace_back(name, read_entry(z, name));
    m.apply(entries);

    // The process id and case name keep folders apart when cases or test binaries run in parallel.
    const fs::path dir = fs::temp_directory_path() /
                         ("quinzenas-check-" + std::to_string(::getpid()) + "-" + m.name);
    fs::create_directories(dir);
    const std::string out = (dir / "deck.pptx").string();
    std::vector<OutEntry> out_entries;
    for (auto& [name, bytes] : entries) {
        out_entries.push_back(test::bytes_entry(name, bytes));
    }
    test::write_zip(out, z, std::move(out_entries));
    const std::vector<std::string> problems = check_package(out);
    // The folder is removed before any expectation is checked.
    fs::remove_all(dir);

    // All problems joined, one per line, for the failure message.
    std::string all;
    for (const std::string& p : problems) all += "\n  " + p;
    // An empty part marks a harmless change: any problem at all fails the case.
    if (std::string(m.part).empty()) {
        EXPECT_TRUE(problems.empty()) << all;
        return;
    }
    // A problem belongs to the part when it starts with its name followed by a space or a colon,
    // so "ppt/slides/slide1.xml" does not claim problems of "ppt/slides/slide10.xml".
    const std::string prefix = std::string(m.part) + " ";
    const std::string prefix_colon = std::string(m.part) + ":";
    bool found = false;
    for (const std::string& p : problems) {
        // rfind with position 0 only tests for a prefix.
        const bool in_part = p.rfind(prefix, 0) == 0 || p.rfind(prefix_colon, 0) == 0;
        found = found || (in_part && p.find(m.fragment) != std::string::npos);
    }
    EXPECT_TRUE(found) << "want a problem of " << m.part << " with \"" << m.fragment
                       << "\"; got:" << all;
}

// The test names come from Mutation.name, so each must be unique and a valid test name.
INSTANTIATE_TEST_SUITE_P(BrokenDecks, PackageMutation, testing::ValuesIn(MUTATIONS),
                         [](const testing::TestParamInfo<Mutation>& param) {
                             return std::string(param.param.name);
                         });

// ------------------------------------------------------------------------------------------
// The markup-compatibility pre-pass on its own

constexpr const char* P_DECL =
    "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

// One pre-pass case, given as a root body and what must remain of it.
struct StripCase {
    const char* name;
    std::string body;      // children of the root element <p:sld ...>
    std::string expected;  // what stays of them
};

// Each body is wrapped in a p:sld that declares p, r, mc, p14 and loext, so prefixes used here
// resolve.
const StripCase STRIP_CASES[] = {
    {"AttributesOfOtherVendorsAndMcGoButEcmaAndXmlOnesStay",
     "<p:x mc:Ignorable=\"p14\" p14:dur=\"2\" loext:k=\"v\" r:id=\"rId1\" xml:space=\"preserve\" "
     "plain=\"1\"/>",
     "<p:x r:id=\"rId1\" xml:space=\"preserve\" plain=\"1\"/>"},
    {"AlternateContentGivesWayToItsFallbackNestedOnesToo",
     "<mc:AlternateContent><mc:Choice Requires=\"p14\"><p:a/></mc:Choice><mc:Fallback> "
     "<p:b p14:x=\"1\"/><mc:AlternateContent><mc:Fallback><p:c/></mc:Fallback>"
     "</mc:AlternateContent></mc:Fallback></mc:AlternateContent><p:d/>",
     "<p:b/><p:c/><p:d/>"},
    {"AlternateContentWithoutFallbackIsDropped",
     "<p:a/><mc:AlternateContent><mc:Choice Requires=\"p14\"><p:b/></mc:Choice>"
     "</mc:AlternateContent><p:c/>",
     "<p:a/><p:c/>"},
    {"NamespaceDeclaredOnTheFallbackMovesWithItsElements",
     "<mc:AlternateContent><mc:Fallback xmlns:q=\"urn:q\"><q:e q:k=\"1\"/></mc:Fallback>"
     "</mc:AlternateContent>",
     "<q:e xmlns:q=\"urn:q\"/>"},
    {"MicrosoftElementsGoExceptInsideAnExtOfAnExtLst",
     "<p:cSld><p14:stray/><p:extLst><p:ext uri=\"{X}\"><p14:creationId val=\"1\">"
     "<p14:inner/></p14:creationId></p:ext></p:extLst></p:cSld><p:ext><p14:lone/></p:ext>",
     "<p:cSld><p:extLst><p:ext uri=\"{X}\"><p14:creationId val=\"1\"><p14:inner/>"
     "</p14:creationId></p:ext></p:extLst></p:cSld><p:ext/>"},
};

TEST(StripMarkupCompatibility, KeepsWhatTheSchemasKnow) {
    // loext's namespace is neither an ECMA-376 one nor a Microsoft one, so its attributes go but
    // its declaration stays on the root.
    const std::string decl =
        std::string(P_DECL) + " " + MC_DECL + " xmlns:loext=\"http://schemas.libreoffice.org/\"";
    for (const StripCase& c : STRIP_CASES) {
        XmlDoc doc = parse_xml("<p:sld " + decl + ">" + c.body + "</p:sld>", c.name);
        strip_markup_compatibility(doc.get());
        std::string text = serialize(doc.get());
        // Drops the first line of the serialized text, so only the root element and its trailing
        // newline are compared.
        text = text.substr(text.find('\n') + 1);
        // The root's declarations must come back as written; only its children change.
        EXPECT_EQ(text, "<p:sld " + decl + ">" + c.expected + "</p:sld>\n") << c.name;
    }
}

// ------------------------------------------------------------------------------------------

TEST(PackageCheck, MissingSchemasAreSkippedExceptUnderCi) {
    const std::string deck = fixture("modelo_rico.pptx").string();
    const std::string nowhere = (fs::temp_directory_path() / "quinzenas-sem-schemas").string();
    // CI is saved so the test can clear and set it and then put back what the runner had.
    const char* before = std::getenv("CI");
    const std::optional<std::string> saved =
        before ? std::optional<std::string>(before) : std::nullopt;

    ::unsetenv("CI");
    // With CI unset, a missing schemas folder yields no problem for a deck that is otherwise
    // clean.
    EXPECT_TRUE(check_package(deck, nowhere).empty());
    ::setenv("CI", "true", 1);
    const std::vector<std::string> under_ci = check_package(deck, nowhere);
    // CI is restored before the assertions, because a failing ASSERT returns at once and would
    // leave it set for later tests.
    if (saved) {
        ::setenv("CI", saved->c_str(), 1);
    } else {
        ::unsetenv("CI");
    }
    // Under CI the missing folder is exactly one problem, and its text names the folder.
    ASSERT_EQ(under_ci.size(), 1u);
    EXPECT_NE(under_ci[0].find("schemas not found at " + nowhere), std::string::npos);
}

TEST(PackageCheck, AFileThatIsNoZipIsOneProblem) {
    const fs::path file = fs::temp_directory_path() /
                          ("quinzenas-check-" + std::to_string(::getpid()) + "-nao-zip.pptx");
    { std::ofstream(file) << "nao sou um zip"; }
    const std::vector<std::string> problems = check_package(file.string());
    fs::remove(file);
    // A file that is not a zip is one problem, not an exception or a list of part problems.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("pacote ilegivel"), std::string::npos);
}

}  // namespace
}  // namespace quinzenas::test
